#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace korv::test {

// What a program built on Exiv2 does to a photo's IPTC: it reads the one place Exiv2 reads, sets
// the datasets given there (the n-th value of a key where its n-th dataset stood, the ones left
// over after the last, the ones no longer given removed) and writes what it read into the file
// as Exiv2 writes it. Fails the test when Exiv2 cannot.
void setIptcAsExiv2Program(const QString& path, const QList<std::pair<QString, QStringList>>& datasets);

}  // namespace korv::test
