/*
 * Holds the rows as a list of QVariantMaps behind a flat, one-column list model. Each change is
 * wrapped in its matching begin/end notification so attached views stay in step.
 */
#include "platform/ui/ArrayController.h"

namespace korv::platform {

ArrayController::ArrayController(const QString& shownKey, const QString& title, QObject* parent)
    : QAbstractListModel(parent)
    , m_shownKey(shownKey)
    , m_title(title)
{
}

QStringList ArrayController::valuesForKey(const QString& key) const
{
    QStringList values;
    values.reserve(m_rows.size());
    for (const QVariantMap& row : m_rows)
        values << row.value(key).toString();
    return values;
}

void ArrayController::addObject(const QVariantMap& row)
{
    // Appending at the end makes the first and last new row both the old count: with 3 rows, rows
    // 3..3 are announced.
    beginInsertRows(QModelIndex(), count(), count());
    m_rows.append(row);
    endInsertRows();
}

void ArrayController::removeObjectAtArrangedObjectIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.removeAt(index);
    endRemoveRows();
}

void ArrayController::removeAllObjects()
{
    // A model reset rather than a row removal, so views drop every row at once, even when there
    // were none.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ArrayController::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ArrayController::data(const QModelIndex& index, int role) const
{
    // Display and tool tip both answer the shown key's text; a row without that key shows an empty
    // string.
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return m_rows.at(index.row()).value(m_shownKey).toString();
}

QVariant ArrayController::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0)
        return m_title;
    return QAbstractListModel::headerData(section, orientation, role);
}

}  // namespace korv::platform
