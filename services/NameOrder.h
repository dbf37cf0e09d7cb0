#pragma once

#include <QCollator>
#include <QString>

namespace korv::services {

// Names in the order a file manager shows them: text by the person's language without regard to
// case, runs of digits by their value ("Album 2" before "Album 10", "NEW_6" before "NEW_10");
// names that still compare equal by their exact text.
class NameOrder {
public:
    NameOrder();
    // True when a comes before b.
    bool operator()(const QString& a, const QString& b) const;

private:
    QCollator m_collator;
};

}  // namespace korv::services
