#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace korv::platform {

// A column of a view over dictionaries: the entry it shows and its heading.
struct DictionaryColumn {
    QString key;
    QString title;
};

// Rows of dictionaries for a table view, one column per key. A view shows new rows as they
// come and loses removed ones.
class DictionaryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DictionaryTableModel(QList<DictionaryColumn> columns, QObject* parent = nullptr);

    // Appends the rows in order.
    void addObjects(const QList<QVariantMap>& rows);
    QList<QVariantMap> arrangedObjects() const { return m_rows; }
    // An index outside the rows removes nothing.
    void removeObjectAtArrangedObjectIndex(int index);
    void removeAllObjects();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A value as a view shows it: lists as their items joined with ", ", dates and times in the
    // locale's short form, numbers and texts as they are.
    static QString displayText(const QVariant& value);

private:
    QList<DictionaryColumn> m_columns;
    QList<QVariantMap> m_rows;
};

}  // namespace korv::platform
