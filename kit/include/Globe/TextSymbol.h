#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "Globe/MarkerSymbol.h"
#include "Globe/SymbolStyles.h"

namespace Globe {

/// A line of text, `size` logical pixels high, placed at its anchor by its alignments:
/// Left puts the text's left edge on the anchor, Right its right edge, Center and Justify its
/// middle; Top puts its top on the anchor, Bottom its bottom, Middle its middle, Baseline its
/// baseline. A valid background colour fills the text's rectangle behind it.
class TextSymbol : public MarkerSymbol
{
    Q_OBJECT

public:
    /// Sizes above this are measured and drawn at this size.
    static constexpr int kMaxFontPx = 2048;

    TextSymbol(const QString &text, const QColor &color, float size,
               HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment,
               QObject *parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    float size() const { return m_size; }
    HorizontalAlignment horizontalAlignment() const { return m_horizontalAlignment; }
    VerticalAlignment verticalAlignment() const { return m_verticalAlignment; }
    /// Invalid (the default) means no background.
    QColor backgroundColor() const { return m_backgroundColor; }

    void setText(const QString &text);
    void setColor(const QColor &color);
    void setSize(float size);
    void setBackgroundColor(const QColor &color);

    /// The font the text is drawn and measured with, at `size` pixels.
    QFont font() const;

private:
    QString m_text;
    QColor m_color;
    float m_size;
    HorizontalAlignment m_horizontalAlignment;
    VerticalAlignment m_verticalAlignment;
    QColor m_backgroundColor;
};

} // namespace Globe
