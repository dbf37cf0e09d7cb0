/*
 * Shows a list of string-keyed maps as a flat table: each row is one map, and each column reads
 * the entry under its column's key. Rows are appended, removed one at a time or cleared, each
 * change wrapped in the matching begin/end notification so that attached views stay in step.
 * Display and tooltip roles show the value through displayText, while the edit role hands back the
 * raw variant.
 */
#include "platform/ui/DictionaryTableModel.h"

#include <QDateTime>
#include <QLocale>

namespace korv::platform {

DictionaryTableModel::DictionaryTableModel(QList<DictionaryColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

void DictionaryTableModel::addObjects(const QList<QVariantMap>& rows)
{
    if (rows.isEmpty())
        return;
    // The last new row is the old count plus the number added minus one: adding 2 rows to 3
    // announces rows 3 to 4.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows << rows;
    endInsertRows();
}

void DictionaryTableModel::removeObjectAtArrangedObjectIndex(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.removeAt(index);
    endRemoveRows();
}

void DictionaryTableModel::removeAllObjects()
{
    if (m_rows.isEmpty())
        return;
    // Uses a reset rather than a row removal because every row goes at once.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int DictionaryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int DictionaryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DictionaryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    // A key missing from the row gives an invalid QVariant, which displays as empty text.
    const QVariant value = m_rows.at(index.row()).value(m_columns.at(index.column()).key);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return displayText(value);
    if (role == Qt::EditRole)
        return value;
    return {};
}

QVariant DictionaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.at(section).title;
}

QString DictionaryTableModel::displayText(const QVariant& value)
{
    switch (value.typeId()) {
    // Nested lists recurse, so [1, [2, 3]] shows as "1, 2, 3".
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant& item : value.toList())
            items << displayText(item);
        return items.join(QStringLiteral(", "));
    }
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

}  // namespace korv::platform
