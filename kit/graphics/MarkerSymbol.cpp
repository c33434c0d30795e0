#include "Globe/MarkerSymbol.h"

#include "graphics/SymbolValues.h"

namespace Globe {

void MarkerSymbol::setOffsetX(float offsetX)
{
    if (offsetX == m_offsetX || !SymbolValues::acceptOffset(*this, "offset x", offsetX)) {
        return;
    }
    m_offsetX = offsetX;
    emit changed();
}

void MarkerSymbol::setOffsetY(float offsetY)
{
    if (offsetY == m_offsetY || !SymbolValues::acceptOffset(*this, "offset y", offsetY)) {
        return;
    }
    m_offsetY = offsetY;
    emit changed();
}

} // namespace Globe
