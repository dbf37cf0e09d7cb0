#pragma once

#include "platform/ui/DictionaryTableModel.h"

#include <QAbstractItemModel>
#include <QVariantList>

#include <memory>

namespace korv::platform {

// A tree of dictionaries for a tree view. Each node is a dictionary: its entries under the
// column keys fill the columns (DictionaryTableModel::displayText), and the list under the
// children key holds the nodes below it. Setting new content replaces the whole tree.
class DictionaryTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    DictionaryTreeModel(QList<DictionaryColumn> columns, QString childrenKey, QObject* parent = nullptr);
    ~DictionaryTreeModel() override;

    // The top nodes; an empty list shows nothing.
    void setContent(const QVariantList& nodes);
    QVariantList content() const { return m_content; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Node;
    const Node* nodeOf(const QModelIndex& index) const;

    QList<DictionaryColumn> m_columns;
    QString m_childrenKey;
    QVariantList m_content;
    std::unique_ptr<Node> m_root;
};

}  // namespace korv::platform
