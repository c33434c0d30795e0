#include "Globe/MarkerSymbol.h"

namespace Globe {

void MarkerSymbol::setOffsetX(float offsetX)
{
    if (offsetX == m_offsetX) {
        return;
    }
    m_offsetX = offsetX;
    emit changed();
}

void MarkerSymbol::setOffsetY(float offsetY)
{
    if (offsetY == m_offsetY) {
        return;
    }
    m_offsetY = offsetY;
    emit changed();
}

} // namespace Globe
