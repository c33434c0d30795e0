/*
 * Keeps an ordered list of distinct objects and presents it as a flat Qt model. Insertion ties
 * each item's destruction to forget, so an item deleted elsewhere leaves the list by itself, while
 * removeAt and clear cut that tie because the item may live on. Each change to the list sits
 * between the matching begin and end row calls, and changed follows once the rows are settled.
 */
#include "Globe/ObjectListModel.h"

#include "scene/SceneLog.h"

namespace Globe {

void ObjectListModel::removeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    // Taken only after beginRemoveRows, so that listeners to rowsAboutToBeRemoved can still read
    // the leaving row.
    QObject *item = m_items.takeAt(index);
    // Otherwise an item listed again later would be connected to forget twice.
    disconnect(item, &QObject::destroyed, this, &ObjectListModel::forget);
    endRemoveRows();
    emit changed();
}

void ObjectListModel::clear()
{
    if (m_items.isEmpty()) {
        return;
    }
    // Removed as rows rather than reset, so observers still see which items leave.
    beginRemoveRows(QModelIndex(), 0, m_items.size() - 1);
    for (QObject *item : qAsConst(m_items)) {
        disconnect(item, &QObject::destroyed, this, &ObjectListModel::forget);
    }
    m_items.clear();
    endRemoveRows();
    emit changed();
}

int ObjectListModel::rowCount(const QModelIndex &parent) const
{
    // Items have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant ObjectListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size() || role != Qt::DisplayRole) {
        return {};
    }
    return QVariant::fromValue(m_items.at(index.row()));
}

QObject *ObjectListModel::objectAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void ObjectListModel::appendObject(QObject *item)
{
    insertObject(m_items.size(), item);
}

void ObjectListModel::insertObject(int index, QObject *item)
{
    if (!item) {
        qCWarning(lcGlobeScene).nospace() << metaObject()->className() << ": refused a null item";
        return;
    }
    // An index equal to the size is valid and appends.
    if (index < 0 || index > m_items.size()) {
        qCWarning(lcGlobeScene).nospace() << metaObject()->className() << ": insert at " << index
                                          << " outside 0.." << m_items.size() << " ignored";
        return;
    }
    // One entry per item keeps removal and the listeners' bookkeeping simple.
    if (m_items.contains(item)) {
        qCWarning(lcGlobeScene) << metaObject()->className() << ": refused" << item
                                << "already listed";
        return;
    }
    beginInsertRows(QModelIndex(), index, index);
    m_items.insert(index, item);
    connect(item, &QObject::destroyed, this, &ObjectListModel::forget);
    endInsertRows();
    emit changed();
}

// Called while the item is being destroyed, when only its QObject part is left, so the pointer is
// compared and never used as anything more.
void ObjectListModel::forget(QObject *item)
{
    const int index = m_items.indexOf(item);
    if (index < 0) {
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_items.removeAt(index);
    endRemoveRows();
    emit changed();
}

} // namespace Globe
