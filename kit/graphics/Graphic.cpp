/*
 * Ties a geometry, a symbol, a visibility flag and a list of attributes together and reports a
 * change in any of them through the one signal changed(). Symbol and attribute changes are
 * forwarded by connections, while the setters emit it themselves. The symbol may be deleted
 * elsewhere while the graphic still uses it.
 */
#include "Globe/Graphic.h"

#include "graphics/GraphicsLog.h"

namespace Globe {

namespace {

bool isEmptyPoint(const Geometry &geometry)
{
    return geometry.geometryType() == GeometryType::Point && geometry.isEmpty();
}

} // namespace

Graphic::Graphic(const Geometry &geometry, Symbol *symbol, QObject *parent)
    : QObject(parent), m_geometry(geometry), m_symbol(symbol),
      m_attributes(new AttributeListModel(this))
{
    // An empty point is accepted with a warning, since setGeometry can give it a position later.
    if (isEmptyPoint(m_geometry)) {
        qCWarning(lcGlobeGraphics) << "Graphic: made with an empty point; it is not drawn";
    }
    connect(m_attributes, &AttributeListModel::changed, this, &Graphic::changed);
    watchSymbol();
}

Graphic::Graphic(const Geometry &geometry, QObject *parent) : Graphic(geometry, nullptr, parent)
{
}

void Graphic::setGeometry(const Geometry &geometry)
{
    // Kept as given, since the caller may move it back; warned once per move onto no position.
    if (isEmptyPoint(geometry) && !isEmptyPoint(m_geometry)) {
        qCWarning(lcGlobeGraphics) << "Graphic: given an empty point; it is not drawn";
    }
    // Geometries are not compared first, so setting an equal one still emits changed().
    m_geometry = geometry;
    emit changed();
}

Symbol *Graphic::symbol() const
{
    return m_symbol;
}

void Graphic::setSymbol(Symbol *symbol)
{
    if (symbol == m_symbol) {
        return;
    }
    m_symbol = symbol;
    // Must follow the assignment, because watchSymbol connects to whatever m_symbol holds.
    watchSymbol();
    emit changed();
}

void Graphic::setVisible(bool visible)
{
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    emit changed();
}

void Graphic::watchSymbol()
{
    // Drops the connections to the previous symbol, which would otherwise keep triggering this
    // graphic. On the first call the handles are empty and this does nothing.
    disconnect(m_symbolChanged);
    disconnect(m_symbolDestroyed);
    if (!m_symbol) {
        return;
    }
    m_symbolChanged = connect(m_symbol, &Symbol::changed, this, &Graphic::changed);
    m_symbolDestroyed = connect(m_symbol, &QObject::destroyed, this, [this] {
        // Cleared before the signal, so that listeners asking for the symbol get null and not a
        // dying object.
        m_symbol = nullptr;
        emit changed();
    });
}

} // namespace Globe
