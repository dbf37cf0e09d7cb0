/*
 * Orders names for display by splitting each into alternating runs of digits and other text and
 * comparing the run pairs in turn. Digit runs compare by value and other runs by the
 * case-insensitive collator; then the name with fewer runs comes first, and exact text settles the
 * rest.
 */
#include "services/NameOrder.h"

#include <QStringList>

namespace korv::services {
namespace {

// A name in runs of digits and runs of everything else.
QStringList runsOf(const QString& name)
{
    QStringList runs;
    for (qsizetype i = 0; i < name.size();) {
        const bool digits = name[i].isDigit();
        qsizetype end = i;
        while (end < name.size() && name[end].isDigit() == digits)
            ++end;
        runs << name.mid(i, end - i);
        i = end;
    }
    return runs;
}

// Runs of digits by their value, whatever the collator can do with numbers.
int compareNumbers(QString a, QString b)
{
    // Leading zeros are dropped but one digit is always kept, so "007" becomes "7" and "000"
    // becomes "0". The longer remaining run is then the larger number ("12" after "9"), so runs of
    // any length compare without overflow.
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a.remove(0, 1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

NameOrder::NameOrder() { m_collator.setCaseSensitivity(Qt::CaseInsensitive); }

bool NameOrder::operator()(const QString& a, const QString& b) const
{
    const QStringList runsA = runsOf(a);
    const QStringList runsB = runsOf(b);
    for (qsizetype i = 0; i < runsA.size() && i < runsB.size(); ++i) {
        const bool numbers = runsA[i].front().isDigit() && runsB[i].front().isDigit();
        if (const int order = numbers ? compareNumbers(runsA[i], runsB[i]) : m_collator.compare(runsA[i], runsB[i]))
            return order < 0;
    }
    if (runsA.size() != runsB.size())
        return runsA.size() < runsB.size();
    // Reached when every run ties, e.g. "a01" and "a1", or "Ab" and "ab"; exact text keeps the
    // order strict.
    return a < b;
}

}  // namespace korv::services
