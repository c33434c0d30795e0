/*
 * Turns a marker symbol and the pixel its point projects to into a screen rectangle and a pick
 * distance. Both start from anchor, which applies the symbol's offsets; footprint then branches on
 * the symbol's kind, and distanceTo measures to that rectangle, except for circle markers, where
 * it measures to the disc. Text takes its size from font metrics, so measured lines are kept in a
 * cache per thread.
 */
#include "graphics/SymbolLayout.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

#include "Globe/PictureMarkerSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/TextSymbol.h"

namespace Globe {

namespace {

constexpr double kTextBackgroundPaddingPx = 2.0;
constexpr int kMaxCachedTexts = 1024;

/// What a text's measurement depends on.
struct TextKey
{
    QString text;
    QFont font;

    bool operator==(const TextKey &other) const { return text == other.text && font == other.font; }
};

// QHash finds this by argument-dependent lookup. It must hash only what operator== compares, or
// equal keys could miss each other.
uint qHash(const TextKey &key, uint seed = 0)
{
    return ::qHash(key.text, seed) ^ ::qHash(key.font, seed);
}

/// A measured text line, in logical pixels.
struct TextMetrics
{
    double width;
    double ascent;
    double descent;
};

// Drawing runs on the render thread and picking on the GUI thread, so each keeps its own cache.
TextMetrics measure(const TextSymbol &symbol)
{
    thread_local QHash<TextKey, TextMetrics> cache;
    TextKey key{symbol.text(), symbol.font()};
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) {
        return found.value();
    }
    // A full cache is emptied whole, so changing texts never take it past 1024 entries; one still
    // in use is measured again.
    if (cache.size() >= kMaxCachedTexts) {
        cache.clear();
    }
    const QFontMetricsF metrics(key.font);
    const TextMetrics measured{metrics.horizontalAdvance(key.text), metrics.ascent(),
                               metrics.descent()};
    cache.insert(std::move(key), measured);
    return measured;
}

QRectF centredOn(const QPointF &centre, double width, double height)
{
    // With 0.0 as the first argument, NaN as well as a negative side becomes 0, leaving an empty
    // rectangle at the centre.
    width = std::max(0.0, width);
    height = std::max(0.0, height);
    return QRectF(centre.x() - width / 2.0, centre.y() - height / 2.0, width, height);
}

// With width 40, ascent 12, descent 4 and anchor (100, 50), Center and Baseline give left 80 and
// top 38, so the baseline passes through the anchor.
QRectF textFootprint(const TextSymbol &symbol, const QPointF &anchor)
{
    const TextMetrics metrics = measure(symbol);
    const double height = metrics.ascent + metrics.descent;
    double left = anchor.x();
    switch (symbol.horizontalAlignment()) {
    case HorizontalAlignment::Left:
        break;
    case HorizontalAlignment::Right:
        left -= metrics.width;
        break;
    case HorizontalAlignment::Center:
    case HorizontalAlignment::Justify:
        left -= metrics.width / 2.0;
        break;
    }
    double top = anchor.y();
    switch (symbol.verticalAlignment()) {
    case VerticalAlignment::Top:
        break;
    case VerticalAlignment::Bottom:
        top -= height;
        break;
    case VerticalAlignment::Middle:
        top -= height / 2.0;
        break;
    case VerticalAlignment::Baseline:
        top -= metrics.ascent;
        break;
    }
    QRectF box(left, top, metrics.width, height);
    // Padding comes after alignment, so a background grows the box by 2 on every side without
    // moving the text.
    if (symbol.backgroundColor().isValid()) {
        box.adjust(-kTextBackgroundPaddingPx, -kTextBackgroundPaddingPx, kTextBackgroundPaddingPx,
                   kTextBackgroundPaddingPx);
    }
    return box;
}

} // namespace

namespace SymbolLayout {

QPointF anchor(const MarkerSymbol &symbol, const QPointF &projected)
{
    // Screen y grows downwards, offset y upwards.
    return QPointF(projected.x() + symbol.offsetX(), projected.y() - symbol.offsetY());
}

QRectF footprint(const MarkerSymbol &symbol, const QPointF &projected)
{
    const QPointF at = anchor(symbol, projected);
    switch (symbol.kind()) {
    case Symbol::Kind::SimpleMarker: {
        const double size = static_cast<const SimpleMarkerSymbol &>(symbol).size();
        return centredOn(at, size, size);
    }
    case Symbol::Kind::PictureMarker: {
        const auto &picture = static_cast<const PictureMarkerSymbol &>(symbol);
        return centredOn(at, picture.width(), picture.height());
    }
    case Symbol::Kind::Text:
        return textFootprint(static_cast<const TextSymbol &>(symbol), at);
    // The empty rectangle returned for these makes SymbolPlacement::drawsFootprint answer false.
    case Symbol::Kind::SimpleLine:
    case Symbol::Kind::Model:
        break;
    }
    return QRectF(at, QSizeF(0.0, 0.0));
}

double distanceTo(const MarkerSymbol &symbol, const QPointF &projected, const QPointF &pixel)
{
    if (symbol.kind() == Symbol::Kind::SimpleMarker) {
        const auto &marker = static_cast<const SimpleMarkerSymbol &>(symbol);
        if (marker.style() == SimpleMarkerSymbolStyle::Circle) {
            const QPointF d = pixel - anchor(symbol, projected);
            // A marker of size 10 has radius 5, so a pixel 8 from the anchor is 3 away.
            const double radius = std::max(0.0, double(marker.size())) / 2.0;
            return std::max(0.0, std::hypot(d.x(), d.y()) - radius);
        }
    }
    const QRectF box = footprint(symbol, projected);
    // Each maximum is 0 between the edges and the gap outside them: a pixel 3 right of and 4 below
    // the box is 5 away.
    const double dx = std::max({box.left() - pixel.x(), 0.0, pixel.x() - box.right()});
    const double dy = std::max({box.top() - pixel.y(), 0.0, pixel.y() - box.bottom()});
    return std::hypot(dx, dy);
}

} // namespace SymbolLayout

} // namespace Globe
