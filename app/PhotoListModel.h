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

    // The entry's mark for processing, shown as the item's check box.
    static constexpr int MarkRole = Qt::CheckStateRole;
    // Drags inside the list carry the dragged rows, never files.
    static QString indexesMimeType();
    // The rows a drag carries; empty when the data holds none.
    static QList<int> decodeIndexes(const QMimeData* data);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    int count() const { return int(m_items.size()); }
    // The entry at the index; a default entry outside the list.
    cCollectionViewItem itemAt(int index) const { return m_items.value(index); }
    QList<cCollectionViewItem> arrangedObjects() const { return m_items; }
    void append(const cCollectionViewItem& item);
    // An index outside 0..count() puts the entry last.
    void insert(int index, const cCollectionViewItem& item);
    // Indexes outside the list are ignored.
    void removeAt(int index);
    void removeAll();
    // Puts a new picture, name or mark into the entry where it stands.
    void replace(int index, const cCollectionViewItem& item);

    // Orders the list by file name, ignoring case; the order stays chosen for later sorts.
    void sortByName(bool ascending);
    bool hasSortDescriptor() const { return m_sorted; }
    bool sortAscending() const { return m_ascending; }

    // Moves the dragged entries so that a single one ends at dropIndex (last when dropIndex is
    // the count). Each index is taken as it stands when its turn comes; indexes outside the
    // list, as a stale drag may carry, are skipped; a drop index outside 0..count() moves nothing.
    void moveEntries(const QList<int>& indexes, int dropIndex);

Q_SIGNALS:
    // After a drop reordered the list.
    void entriesMoved();

private:
    QList<cCollectionViewItem> m_items;
    bool m_sorted = false;
    bool m_ascending = true;
};
