/*
 * Describes a marker by a style from a fixed set, a colour and one size for both directions. The
 * getters hand out copies, and changes go through the setters so that the inherited `changed`
 * signal can announce them.
 */
#pragma once

#include <QColor>

#include "Globe/MarkerSymbol.h"
#include "Globe/SymbolStyles.h"

namespace Globe {

/// A shape of `size` logical pixels across, centred on its anchor.
class SimpleMarkerSymbol : public MarkerSymbol
{
    Q_OBJECT

public:
    SimpleMarkerSymbol(SimpleMarkerSymbolStyle style, const QColor &color, float size,
                       QObject *parent = nullptr);

    SimpleMarkerSymbolStyle style() const { return m_style; }
    QColor color() const { return m_color; }
    float size() const { return m_size; }
    void setStyle(SimpleMarkerSymbolStyle style);
    void setColor(const QColor &color);
    void setSize(float size);

private:
    SimpleMarkerSymbolStyle m_style;
    QColor m_color;
    float m_size;
};

} // namespace Globe
