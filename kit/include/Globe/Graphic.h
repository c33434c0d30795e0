#pragma once

#include <QObject>

#include "Globe/AttributeListModel.h"
#include "Globe/Geometry.h"
#include "Globe/Symbol.h"

namespace Globe {

/// A geometry drawn with a symbol (or, with none, with its overlay's renderer), carrying
/// attributes. `changed` follows any change of geometry, symbol, attributes or visibility,
/// and any change of its symbol's properties.
class Graphic : public QObject
{
    Q_OBJECT

public:
    Graphic(const Geometry &geometry, Symbol *symbol, QObject *parent = nullptr);
    explicit Graphic(const Geometry &geometry, QObject *parent = nullptr);

    Geometry geometry() const { return m_geometry; }
    void setGeometry(const Geometry &geometry);

    /// Not owned; a symbol destroyed while in use leaves the graphic without one.
    Symbol *symbol() const;
    void setSymbol(Symbol *symbol);

    AttributeListModel *attributes() const { return m_attributes; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

signals:
    void changed();

private:
    void watchSymbol();

    Geometry m_geometry;
    Symbol *m_symbol = nullptr;
    QMetaObject::Connection m_symbolChanged;
    QMetaObject::Connection m_symbolDestroyed;
    AttributeListModel *m_attributes;
    bool m_visible = true;
};

} // namespace Globe
