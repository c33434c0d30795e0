#pragma once

#include <QAbstractListModel>
#include <QList>

namespace Globe {

/// An ordered list of QObjects that does not own them: an item destroyed while listed
/// leaves the list. Out-of-range removals do nothing; out-of-range inserts do nothing and
/// warn. `changed` follows every change, for views that redraw.
class ObjectListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void removeAt(int index);
    void clear();
    int indexOf(const QObject *item) const { return m_items.indexOf(const_cast<QObject *>(item)); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void changed();

protected:
    QObject *objectAt(int index) const;
    void appendObject(QObject *item);
    void insertObject(int index, QObject *item);

private:
    void forget(QObject *item);

    QList<QObject *> m_items;
};

} // namespace Globe
