#include "Globe/TextSymbol.h"

#include <QtMath>

#include <algorithm>

#include "graphics/SymbolValues.h"

namespace Globe {

TextSymbol::TextSymbol(const QString &text, const QColor &color, float size,
                       HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
                       QObject *parent)
    : MarkerSymbol(Kind::Text, parent), m_text(text), m_color(color),
      m_size(SymbolValues::lengthOrZero(*this, "size", size)),
      m_horizontalAlignment(horizontalAlignment), m_verticalAlignment(verticalAlignment)
{
}

void TextSymbol::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    emit changed();
}

void TextSymbol::setColor(const QColor &color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    emit changed();
}

void TextSymbol::setSize(float size)
{
    if (size == m_size || !SymbolValues::acceptLength(*this, "size", size)) {
        return;
    }
    m_size = size;
    emit changed();
}

void TextSymbol::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor) {
        return;
    }
    m_backgroundColor = color;
    emit changed();
}

QFont TextSymbol::font() const
{
    QFont font;
    // No text taller than a picture can be is drawn, so the font need not be either.
    font.setPixelSize(qRound(std::clamp(m_size, 1.0f, float(kMaxFontPx))));
    // Unhinted outlines scale linearly, so the box measured in logical pixels matches the text
    // drawn at size x device pixel ratio.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace Globe
