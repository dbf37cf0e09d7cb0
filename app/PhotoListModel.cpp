/*
 * Presents the shared list of cCollectionViewItem entries to Qt views: a name, a thumbnail or
 * warning icon, a tooltip and a check mark per row. Drags within the list carry row numbers
 * serialized with QDataStream, and a drop reorders the entries itself through moveEntries(). Each
 * change goes through the matching begin/end insert, remove, move, reset or layout calls, so views
 * and persistent indexes follow the entries.
 */
#include "app/PhotoListModel.h"

#include "platform/ui/BreakableText.h"

#include <QApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <set>

QList<int> PhotoListModel::decodeIndexes(const QMimeData* data)
{
    QList<int> rows;
    if (!data || !data->hasFormat(PhotoListModel::indexesMimeType()))
        return rows;
    QDataStream stream(data->data(PhotoListModel::indexesMimeType()));
    stream >> rows;
    // Truncated or malformed data yields no rows, so such a drop moves nothing.
    if (stream.status() != QDataStream::Ok)
        return {};
    return rows;
}

QString PhotoListModel::indexesMimeType() { return QStringLiteral("application/x-korvalume-photo-indexes"); }

int PhotoListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PhotoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const cCollectionViewItem& item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // A new name, once set, is shown instead of the file name.
        return item.myNewName.isEmpty() ? item.myPhotoName : item.myNewName;
    case Qt::DecorationRole:
        // A problem replaces the thumbnail with the style's warning icon, even when a thumbnail
        // exists.
        if (!item.problem.isEmpty())
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return item.myPhoto.isNull() ? QVariant() : QVariant(QPixmap::fromImage(item.myPhoto));
    case Qt::ToolTipRole:
        if (!item.problem.isEmpty())
            return korv::platform::toolTipText(item.myPhotoDescription + QLatin1Char('\n') + item.problem);
        return korv::platform::toolTipText(item.myPhotoPxSize.isEmpty()
                                               ? item.myPhotoDescription
                                               : item.myPhotoDescription + QLatin1Char('\n') + item.myPhotoPxSize);
    case MarkRole:
        // Any positive select value shows as checked.
        return item.myPhotoSelect > 0 ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool PhotoListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != MarkRole || !index.isValid() || index.row() >= count())
        return false;
    // Only Qt::Checked stores 1; PartiallyChecked or any other value unmarks.
    m_items[index.row()].myPhotoSelect = value.toInt() == Qt::Checked ? 1 : 0;
    Q_EMIT dataChanged(index, index, {MarkRole});
    return true;
}

Qt::ItemFlags PhotoListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled
           | Qt::ItemIsDropEnabled;
}

QStringList PhotoListModel::mimeTypes() const { return {indexesMimeType()}; }

QMimeData* PhotoListModel::mimeData(const QModelIndexList& indexes) const
{
    // The set drops repeated rows and gives them in ascending order.
    std::set<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.row() < count())
            rows.insert(index.row());
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << QList<int>(rows.begin(), rows.end());
    auto* data = new QMimeData;
    data->setData(indexesMimeType(), bytes);
    return data;
}

// A drop moves the entries itself; announcing a copy keeps the view from removing the
// dragged rows afterwards as it would after a move.
Qt::DropActions PhotoListModel::supportedDragActions() const { return Qt::CopyAction; }
// A move is accepted too, since a view may offer a move for an internal drag; both are handled the
// same way.
Qt::DropActions PhotoListModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

bool PhotoListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return data && data->hasFormat(indexesMimeType());
}

bool PhotoListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    int dropIndex = row;
    // A row of −1 means the drop landed on an entry, taking that entry's row, or on empty space,
    // meaning the end.
    if (dropIndex < 0)
        dropIndex = parent.isValid() ? parent.row() : count();
    moveEntries(decodeIndexes(data), dropIndex);
    return true;
}

void PhotoListModel::append(const cCollectionViewItem& item) { insert(count(), item); }

void PhotoListModel::insert(int index, const cCollectionViewItem& item)
{
    if (index < 0 || index > count())
        index = count();
    beginInsertRows(QModelIndex(), index, index);
    m_items.insert(index, item);
    endInsertRows();
}

void PhotoListModel::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_items.removeAt(index);
    endRemoveRows();
}

void PhotoListModel::removeAll()
{
    if (m_items.isEmpty())
        return;
    // Emptying the list is a single reset rather than one removal per row.
    beginResetModel();
    m_items.clear();
    endResetModel();
}

void PhotoListModel::replace(int index, const cCollectionViewItem& item)
{
    if (index < 0 || index >= count())
        return;
    m_items[index] = item;
    const QModelIndex changed = this->index(index);
    // No roles are named, so views refresh every role of the entry.
    Q_EMIT dataChanged(changed, changed);
}

void PhotoListModel::sortByName(bool ascending)
{
    m_sorted = true;
    m_ascending = ascending;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The sort is done on old row numbers, and newRowOf maps each old row to its new one for the
    // persistent indexes. Example for names c, a, b ascending: order becomes [1, 2, 0], so
    // newRowOf is [2, 0, 1]. The stable sort keeps names that are equal, ignoring case, in their
    // former order.
    QList<int> order(count());
    for (int i = 0; i < count(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this, ascending](int a, int b) {
        const int compared = m_items.at(a).myPhotoName.compare(m_items.at(b).myPhotoName, Qt::CaseInsensitive);
        return ascending ? compared < 0 : compared > 0;
    });
    QList<cCollectionViewItem> sorted;
    sorted.reserve(count());
    QList<int> newRowOf(count());
    for (int i = 0; i < order.size(); ++i) {
        sorted << m_items.at(order.at(i));
        newRowOf[order.at(i)] = i;
    }
    m_items = sorted;
    QModelIndexList after;
    for (const QModelIndex& index : before)
        after << this->index(newRowOf.value(index.row(), index.row()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PhotoListModel::moveEntries(const QList<int>& indexes, int dropIndex)
{
    if (dropIndex < 0 || dropIndex > count())
        return;
    QList<int> rows = indexes;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return;
    int target = dropIndex - 1;
    for (const int from : rows) {
        if (from < 0 || from >= count())
            continue;
        // target advances one per valid row but stops at the last row. With 5 entries and
        // dropIndex 5, target starts at 4 and stays there, so the entry goes last. With dropIndex
        // 0, target starts at −1 and becomes 0.
        if (target + 1 != count())
            ++target;
        const int to = std::clamp(target, 0, count() - 1);
        if (from == to)
            continue;
        // Qt names the destination as the row before which the entry lands in the old list.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        m_items.move(from, to);
        endMoveRows();
    }
    // Sent whenever some row was given and the drop index was in range, even if no entry actually
    // moved.
    Q_EMIT entriesMoved();
}
