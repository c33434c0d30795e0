#include "Globe/SimpleMarkerSymbol.h"

#include "graphics/SymbolValues.h"

namespace Globe {

SimpleMarkerSymbol::SimpleMarkerSymbol(SimpleMarkerSymbolStyle style, const QColor &color,
                                       float size, QObject *parent)
    : MarkerSymbol(Kind::SimpleMarker, parent), m_style(style), m_color(color),
      m_size(SymbolValues::lengthOrZero(*this, "size", size))
{
}

void SimpleMarkerSymbol::setStyle(SimpleMarkerSymbolStyle style)
{
    if (style == m_style) {
        return;
    }
    m_style = style;
    emit changed();
}

void SimpleMarkerSymbol::setColor(const QColor &color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    emit changed();
}

void SimpleMarkerSymbol::setSize(float size)
{
    if (size == m_size || !SymbolValues::acceptLength(*this, "size", size)) {
        return;
    }
    m_size = size;
    emit changed();
}

} // namespace Globe
