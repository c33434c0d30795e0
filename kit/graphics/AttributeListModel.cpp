/*
 * Keeps named values in insertion order and shows them as a flat list model. Lookups and edits by
 * name go through indexOf, which ignores case, so no two entries differ in case alone. Each
 * successful edit sends the model's own notifications first and then changed(), for listeners that
 * do not care about rows.
 */
#include "Globe/AttributeListModel.h"

#include "graphics/GraphicsLog.h"

namespace Globe {

QStringList AttributeListModel::attributeNames() const
{
    QStringList names;
    names.reserve(m_entries.size());
    for (const Entry &entry : m_entries) {
        names.append(entry.name);
    }
    return names;
}

bool AttributeListModel::containsAttribute(const QString &name) const
{
    return indexOf(name) >= 0;
}

QVariant AttributeListModel::attributeValue(const QString &name) const
{
    const int index = indexOf(name);
    // A missing name and a stored invalid value look the same here; containsAttribute tells them
    // apart.
    return index >= 0 ? m_entries.at(index).value : QVariant();
}

void AttributeListModel::insertAttribute(const QString &name, const QVariant &value)
{
    if (name.isEmpty()) {
        qCWarning(lcGlobeGraphics) << "AttributeListModel: refused an attribute without a name";
        return;
    }
    // With "Name" present, inserting "name" is refused and the old value stays; replaceAttribute
    // is the way to change it.
    const int existing = indexOf(name);
    if (existing >= 0) {
        qCWarning(lcGlobeGraphics) << "AttributeListModel: refused" << name << "as"
                                   << m_entries.at(existing).name << "is already present";
        return;
    }
    const int row = m_entries.size();
    // Views need the begin and end calls around the append to keep their rows and persistent
    // indexes in step.
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(Entry{name, value});
    endInsertRows();
    emit changed();
}

void AttributeListModel::replaceAttribute(const QString &name, const QVariant &value)
{
    const int index = indexOf(name);
    if (index < 0) {
        return;
    }
    // The name keeps the spelling it was inserted with, even if the caller's differs in case.
    m_entries[index].value = value;
    // The local variable hides the inherited index() method, hence the this->.
    const QModelIndex changedIndex = this->index(index);
    emit dataChanged(changedIndex, changedIndex);
    emit changed();
}

void AttributeListModel::removeAttribute(const QString &name)
{
    const int index = indexOf(name);
    if (index < 0) {
        return;
    }
    // Announced while the entry still exists, so that listeners can read it before it goes.
    beginRemoveRows(QModelIndex(), index, index);
    m_entries.remove(index);
    endRemoveRows();
    emit changed();
}

int AttributeListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_entries.size();
}

// Display gives the name as inserted, User the value.
QVariant AttributeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.name;
    case Qt::UserRole:
        return entry.value;
    default:
        return {};
    }
}

int AttributeListModel::indexOf(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        // A linear search; the first match is the only one, as insertAttribute refuses duplicates.
        if (m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace Globe
