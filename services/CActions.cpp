/*
 * Builds tab-separated rename records and list entries, applies them to a file name, and turns the
 * entry list into one stored text and back. A fixed table maps each record kind to one call into
 * cNSStringHandling, with a catch-all row at its end. ruleFor picks the row, and applyRecord
 * checks the field count before calling it. renamed strips each entry down to its record and feeds
 * each result into the next entry.
 */
#include "services/CActions.h"

#include "services/cNSStringHandling.h"

#include <array>
#include <functional>

namespace korv::services {
namespace {

const QChar kTab = QLatin1Char('\t');
const QChar kReturn = QLatin1Char('\r');

using Apply = std::function<QString(const cNSStringHandling&, const QString&, const QString&, const QStringList&)>;

// One row of the table; fields is the smallest record size whose highest index the rule reads. For
// example, Strip reads r[10], so it needs 11 fields.
struct Rule {
    const char* kind;  // null: any kind that no other rule names
    int fields;        // record fields the rule reads, the kind and marker included
    Apply apply;
};

const std::array<Rule, 6>& rules()
{
    static const std::array<Rule, 6> table{{
        {"Strip", 11,
         [](const cNSStringHandling& s, const QString& path, const QString& name, const QStringList& r) {
             return s.hFileNameStripper(path, name, r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10]);
         }},
        {"StripV2", 12,
         [](const cNSStringHandling& s, const QString& path, const QString& name, const QStringList& r) {
             // The separator R5 goes last, after R6 to R11, so the indices are not in order here.
             return s.hFileNameStripperV2(path, name, r[2], r[3], r[4], r[6], r[7], r[8], r[9], r[10], r[11], r[5]);
         }},
        {"Replace", 8,
         [](const cNSStringHandling& s, const QString& path, const QString& name, const QStringList& r) {
             return s.hReplaceText(path, name, r[2], r[3], r[4], r[5], r[6], r[7]);
         }},
        {"Postfix", 7,
         [](const cNSStringHandling& s, const QString& path, const QString& name, const QStringList& r) {
             return s.hAddPostfix(path, name, r[2], r[3], r[4], r[5], r[6]);
         }},
        {"Prefix", 6,
         [](const cNSStringHandling& s, const QString& path, const QString& name, const QStringList& r) {
             return s.hAddPrefix(path, name, r[2], r[3], r[4], r[5], QStringLiteral("1"));
         }},
        {nullptr, 8,
         [](const cNSStringHandling& s, const QString& path, const QString& name, const QStringList& r) {
             return s.hNumbering(path, name, cNSStringHandling::intValue(r[2]), r[3], r[4],
                                 cNSStringHandling::intValue(r[5]), r[6], r[7]);
         }},
    }};
    return table;
}

const Rule& ruleFor(const QString& kind)
{
    for (const Rule& rule : rules())
        if (rule.kind && kind == QLatin1String(rule.kind))
            return rule;
    // A kind such as "Rename", or an empty one, reaches numbering, which needs 8 fields.
    return rules().back();
}

}  // namespace

const QString CActions::kMarker = QStringLiteral("Korvalume9");

QString CActions::fieldText(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean)
        if (c == kTab || c == kReturn || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return clean;
}

QString CActions::record(const QString& kind, const QStringList& values)
{
    QStringList fields{fieldText(kind), kMarker};
    for (const QString& value : values)
        fields << fieldText(value);
    return fields.join(kTab);
}

QString CActions::entry(const QString& displayName, int filler, const QString& record)
{
    // Only the display name is cleaned here; the record is taken as it is given.
    return fieldText(displayName) + kTab + QString(filler, QLatin1Char(' ')) + kTab + record;
}

QString CActions::applyRecord(const QString& path, const QString& name, const QStringList& recordFields)
{
    if (recordFields.isEmpty())
        return name;
    const Rule& rule = ruleFor(recordFields.first());
    // This guard keeps the lambdas from indexing past the end. A "Replace" record of 7 fields
    // would need r[7], so the name comes back unchanged.
    if (recordFields.size() < rule.fields)
        return name;
    return rule.apply(cNSStringHandling(), path, name, recordFields);
}

QString CActions::renamed(const QString& path, const QString& fileName, const QStringList& entries)
{
    if (entries.isEmpty())
        return {};
    QString name = fileName;
    for (const QString& entry : entries)
        name = applyRecord(path, name, entry.split(kTab).mid(2));
    return name;
}

QString CActions::toStore(const QStringList& entries)
{
    if (entries.isEmpty())
        return QStringLiteral("NO ACTIONS");
    QStringList stored;
    for (const QString& entry : entries) {
        QStringList fields = entry.split(kTab);
        // Clearing the field keeps both TABs, so fromStore still sees the record starting at field
        // 2.
        if (fields.size() > 1)
            fields[1].clear();
        stored << fields.join(kTab);
    }
    return stored.join(kReturn);
}

QStringList CActions::fromStore(const QString& text)
{
    QStringList entries;
    for (const QString& piece : text.split(kReturn)) {
        QStringList fields = piece.split(kTab);
        // The empty-list text "NO ACTIONS" is one field, so fromStore on it returns an empty list.
        if (fields.size() < 3)
            continue;
        fields[1] = QString(kRestoredFiller, QLatin1Char(' '));
        entries << fields.join(kTab);
    }
    return entries;
}

}  // namespace korv::services
