#pragma once

#include <QPointF>
#include <QRectF>

namespace Globe {

class MarkerSymbol;

/// Where a screen-facing symbol lies on screen, in logical pixels (y downwards), given the
/// pixel at which its point is seen. Drawing and picking both use it, so a symbol is hit
/// exactly where it is drawn.
namespace SymbolLayout {

/// The largest side of a symbol's picture that can be drawn, in device pixels: pictures share
/// one texture of 2048 pixels with a pixel of padding. A larger one is drawn as nothing.
constexpr int kMaxPictureSidePx = 2047;

/// The anchor: the projected point moved by the symbol's offsets (offset y is upwards).
QPointF anchor(const MarkerSymbol &symbol, const QPointF &projected);

/// The rectangle the symbol covers: a simple marker's square of `size`, a picture's
/// `width` x `height` centred on the anchor, a text's box placed by its alignments (with a
/// small padding when it has a background).
QRectF footprint(const MarkerSymbol &symbol, const QPointF &projected);

/// Distance in pixels from `pixel` to what the symbol covers (0 inside): a circle marker is
/// a disc, other shapes their rectangle.
double distanceTo(const MarkerSymbol &symbol, const QPointF &projected, const QPointF &pixel);

} // namespace SymbolLayout

} // namespace Globe
