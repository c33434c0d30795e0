#pragma once

#include <QColor>

#include "Globe/Symbol.h"
#include "Globe/SymbolStyles.h"

namespace Globe {

/// A line `width` logical pixels wide on screen, solid or dashed; style Null draws nothing.
class SimpleLineSymbol : public Symbol
{
    Q_OBJECT

public:
    SimpleLineSymbol(SimpleLineSymbolStyle style, const QColor &color, float width,
                     QObject *parent = nullptr);

    SimpleLineSymbolStyle style() const { return m_style; }
    QColor color() const { return m_color; }
    float width() const { return m_width; }
    void setStyle(SimpleLineSymbolStyle style);
    void setColor(const QColor &color);
    void setWidth(float width);

private:
    SimpleLineSymbolStyle m_style;
    QColor m_color;
    float m_width;
};

} // namespace Globe
