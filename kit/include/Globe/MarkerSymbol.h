#pragma once

#include "Globe/Symbol.h"

namespace Globe {

/// A symbol drawn facing the screen at a point. Offsets are logical pixels, x to the right,
/// y upwards, from the projected point to the symbol's anchor.
class MarkerSymbol : public Symbol
{
    Q_OBJECT

public:
    float offsetX() const { return m_offsetX; }
    float offsetY() const { return m_offsetY; }
    void setOffsetX(float offsetX);
    void setOffsetY(float offsetY);

protected:
    using Symbol::Symbol;

private:
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
};

} // namespace Globe
