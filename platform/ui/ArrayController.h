#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace korv::platform {

// A list of dictionaries that a table view shows and several objects share: the rows in the
// order they were added, each shown by the text of one key. Every object that holds a pointer
// to the same controller works on the same rows.
class ArrayController : public QAbstractListModel {
    Q_OBJECT

public:
    // shownKey: the key whose text each row shows; title: the column's header.
    explicit ArrayController(const QString& shownKey, const QString& title = QString(), QObject* parent = nullptr);

    QList<QVariantMap> arrangedObjects() const { return m_rows; }
    // The text of the key in every row, in row order (empty for a row without it).
    QStringList valuesForKey(const QString& key) const;
    int count() const { return int(m_rows.size()); }
    // The row becomes the last one.
    void addObject(const QVariantMap& row);
    // An index outside the rows removes nothing.
    void removeObjectAtArrangedObjectIndex(int index);
    void removeAllObjects();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString m_shownKey;
    QString m_title;
    QList<QVariantMap> m_rows;
};

}  // namespace korv::platform
