/*
 * Builds a tree of Node objects from nested variant maps and presents it to Qt views. setContent
 * parses the whole list at once inside a model reset: each map becomes a node, and the list under
 * the children key becomes that node's children, recursively. Each model index carries a pointer
 * to its node, and each node records its parent and its row, so parent() answers without
 * searching. A cell's text comes from DictionaryTableModel::displayText applied to the node's
 * entry under that column's key.
 */
#include "platform/ui/DictionaryTreeModel.h"

#include <vector>

namespace korv::platform {

struct DictionaryTreeModel::Node {
    QVariantMap values;
    const Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;

    void adopt(const QVariantList& nodes, const QString& childrenKey)
    {
        // An entry that is not a map becomes a node with no values and no children.
        for (const QVariant& entry : nodes) {
            auto child = std::make_unique<Node>();
            child->values = entry.toMap();
            child->parent = this;
            // A node's row is its position among its siblings; nodes are only appended, so this
            // equals its index in children.
            child->row = int(children.size());
            child->adopt(child->values.value(childrenKey).toList(), childrenKey);
            children.push_back(std::move(child));
        }
    }
};

DictionaryTreeModel::DictionaryTreeModel(QList<DictionaryColumn> columns, QString childrenKey, QObject* parent)
    : QAbstractItemModel(parent)
    , m_columns(std::move(columns))
    , m_childrenKey(std::move(childrenKey))
    , m_root(std::make_unique<Node>())
{
}

DictionaryTreeModel::~DictionaryTreeModel() = default;

void DictionaryTreeModel::setContent(const QVariantList& nodes)
{
    beginResetModel();
    m_content = nodes;
    // The old tree is freed inside the reset, after views were told to drop their indexes, so no
    // index is left pointing at a deleted node.
    m_root = std::make_unique<Node>();
    m_root->adopt(nodes, m_childrenKey);
    endResetModel();
}

const DictionaryTreeModel::Node* DictionaryTreeModel::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the invisible root.
    return index.isValid() ? static_cast<const Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex DictionaryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (row < 0 || column < 0 || column >= m_columns.size() || size_t(row) >= node->children.size())
        return {};
    return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex DictionaryTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const Node* up = nodeOf(child)->parent;
    // Top-level nodes have the root as their parent, which views know as the invalid index.
    if (!up || up == m_root.get())
        return {};
    // Parent indexes use column 0, matching rowCount, which gives children only to column 0.
    return createIndex(up->row, 0, up);
}

int DictionaryTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int DictionaryTreeModel::columnCount(const QModelIndex&) const { return int(m_columns.size()); }

QVariant DictionaryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const QVariant value = nodeOf(index)->values.value(m_columns.at(index.column()).key);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return DictionaryTableModel::displayText(value);
    if (role == Qt::EditRole)
        return value;
    return {};
}

QVariant DictionaryTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractItemModel::headerData(section, orientation, role);
    return m_columns.at(section).title;
}

}  // namespace korv::platform
