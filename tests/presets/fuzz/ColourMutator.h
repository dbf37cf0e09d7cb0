#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <random>

namespace korv::test {

// Plain mutations of colour archives, no coverage feedback: bits flipped, bytes set to values
// that mean something to either archive form (markers, tags, counts, lengths), ranges inserted,
// erased, repeated or taken from another archive, numbers written over. Archives that still
// decode to a colour join the pool, so the mutations keep reaching past the first checks.
class ColourMutator {
public:
    ColourMutator(quint64 seed, QByteArrayList pool);

    // One archive of the pool changed in one to eight places.
    QByteArray next();
    // An archive that decoded joins the pool while it is small.
    void keep(const QByteArray& archive);

private:
    int below(int bound);
    void mutate(QByteArray& bytes);

    std::mt19937_64 m_random;
    QByteArrayList m_pool;
};

}  // namespace korv::test
