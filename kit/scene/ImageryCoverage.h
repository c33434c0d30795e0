#pragma once

#include <QRectF>

#include <functional>
#include <vector>

#include "data/WebMercator.h"

namespace Globe {

/// Which tiles of a Web Mercator imagery service a globe tile draws. It wants the zoom whose
/// texels come closest to the screen's pixels over it; where a tile of that zoom is not held
/// yet, it draws the nearest held ancestor instead (cropped and scaled to the part it
/// stands for), and where none is held, nothing (the offline picture shows). A tile the
/// service does not have is wanted as its nearest ancestor that it may have. Beyond the
/// projection's latitude limit there are no tiles at all.
class ImageryCoverage
{
public:
    /// A globe tile draws at most this many imagery tiles; one that would need more at the
    /// zoom its pixels want is to be split.
    static constexpr int kMaxPieces = 4;

    using Holds = std::function<bool(const WebMercator::TileKey &key)>;

    struct Wanted
    {
        WebMercator::TileKey key;
        /// Zooms between it and what is drawn in its place now (zoom + 1 for nothing): the
        /// picture there is 2^gap times coarser than the screen asks for.
        int gapLevels = 0;
    };
    struct Choice
    {
        /// The zoom drawn where everything is held; -1 when the area has no tiles.
        int zoom = -1;
        /// The held tiles to draw, coarser first, each once.
        std::vector<WebMercator::TileKey> drawn;
        /// The tiles of `zoom` not held yet, to be fetched.
        std::vector<Wanted> wanted;
    };

    /// The zoom whose pixels, at that latitude, come closest to `metresPerPixel`.
    static int zoomFor(double metresPerPixel, double latitude, int maxZoom);
    /// Whether a globe tile over that area, drawn at `metresPerPixel`, needs more than
    /// kMaxPieces tiles of the zoom its pixels want.
    static bool needsSplit(const QRectF &lonLatArea, double metresPerPixel, int maxZoom);
    /// What a globe tile over that area, drawn at `metresPerPixel` (its finest), draws now
    /// and wants fetched; `absent` tells the tiles the service does not have (none if empty).
    static Choice choose(const QRectF &lonLatArea, double metresPerPixel, int maxZoom,
                         const Holds &holds, const Holds &absent = {});
};

} // namespace Globe
