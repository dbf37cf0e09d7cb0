#pragma once

#include "app/cCollectionViewItem.h"

#include <QAbstractListModel>
#include <QList>

// The shared photo list, in display order. The photo browser shows it; the batch run, the
// preview and the gallery read it.
class PhotoListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int count() const { return int(m_items.size()); }
    // The entry at the index; a default entry outside the list.
    cCollectionViewItem itemAt(int index) const { return m_items.value(index); }
    QList<cCollectionViewItem> arrangedObjects() const { return m_items; }
    void append(const cCollectionViewItem& item);

private:
    QList<cCollectionViewItem> m_items;
};
