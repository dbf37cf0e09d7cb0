#include "app/PhotoListModel.h"

#include <QPixmap>

int PhotoListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PhotoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const cCollectionViewItem& item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.myNewName.isEmpty() ? item.myPhotoName : item.myNewName;
    case Qt::DecorationRole:
        return item.myPhoto.isNull() ? QVariant() : QVariant(QPixmap::fromImage(item.myPhoto));
    case Qt::ToolTipRole:
        return item.myPhotoPxSize.isEmpty() ? item.myPhotoDescription
                                            : item.myPhotoDescription + QLatin1Char('\n') + item.myPhotoPxSize;
    default:
        return {};
    }
}

Qt::ItemFlags PhotoListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void PhotoListModel::append(const cCollectionViewItem& item)
{
    beginInsertRows(QModelIndex(), count(), count());
    m_items.append(item);
    endInsertRows();
}
