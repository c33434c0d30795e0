#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Globe {

/// A graphic's attributes: names with values, in insertion order. Names compare without
/// regard to case; `attributeNames` gives them as inserted.
class AttributeListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int size() const { return m_entries.size(); }
    QStringList attributeNames() const;
    bool containsAttribute(const QString &name) const;
    /// Invalid QVariant when there is no such attribute.
    QVariant attributeValue(const QString &name) const;

    /// Adds the attribute; a name already present (in any case) is refused with a warning.
    void insertAttribute(const QString &name, const QVariant &value);
    /// Replaces the value of an existing attribute; does nothing when there is none.
    void replaceAttribute(const QString &name, const QVariant &value);
    void removeAttribute(const QString &name);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void changed();

private:
    struct Entry
    {
        QString name;
        QVariant value;
    };

    int indexOf(const QString &name) const;

    QVector<Entry> m_entries;
};

} // namespace Globe
