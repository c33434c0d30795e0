#include "Globe/SimpleLineSymbol.h"

#include "graphics/SymbolValues.h"

namespace Globe {

SimpleLineSymbol::SimpleLineSymbol(SimpleLineSymbolStyle style, const QColor &color, float width,
                                   QObject *parent)
    : Symbol(Kind::SimpleLine, parent), m_style(style), m_color(color),
      m_width(SymbolValues::lengthOrZero(*this, "width", width))
{
}

void SimpleLineSymbol::setStyle(SimpleLineSymbolStyle style)
{
    if (style == m_style) {
        return;
    }
    m_style = style;
    emit changed();
}

void SimpleLineSymbol::setColor(const QColor &color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    emit changed();
}

void SimpleLineSymbol::setWidth(float width)
{
    if (width == m_width || !SymbolValues::acceptLength(*this, "width", width)) {
        return;
    }
    m_width = width;
    emit changed();
}

} // namespace Globe
