#pragma once

#include <vector>

#include "Globe/Geometry.h"
#include "data/LogOnce.h"
#include "data/LruCache.h"
#include "graphics/FrameDescription.h"
#include "graphics/SymbolImages.h"

namespace Globe {

class Graphic;
class GraphicsOverlay;
class GraphicsOverlayListModel;
class MarkerSymbol;
class ModelLibrary;
class Surface;
class Symbol;

/// Copies what the visible graphics of a view's overlays draw into a frame: positions as
/// ECEF with the overlay's surface placement resolved, symbols as plain items and pictures.
/// Runs in synchronize, while the GUI thread waits. Positions and symbol pictures are kept
/// between frames and made again only when the graphic's geometry, the placement, the
/// heights or the symbol's state differ from what they were made from.
class OverlayCollector
{
public:
    /// `models` may be null: models are then left out.
    void collect(const GraphicsOverlayListModel &overlays, const Surface *surface,
                 ModelLibrary *models, int heightsGeneration, SymbolImages &images,
                 double devicePixelRatio, FrameDescription *frame);

private:
    /// What a screen-facing symbol's picture and footprint depend on.
    struct SymbolState
    {
        int kind = 0;
        int style = 0;
        QRgb color = 0;
        QRgb background = 0;
        bool hasBackground = false;
        float size = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        qint64 imageKey = 0;
        QString text;
        int horizontal = 0;
        int vertical = 0;
        double devicePixelRatio = 1.0;

        bool operator==(const SymbolState &other) const;
    };
    struct SymbolEntry
    {
        SymbolState state;
        QString imageKey;
        QRectF rect;
    };
    struct PositionEntry
    {
        Geometry geometry;
        SurfacePlacement placement = SurfacePlacement::Draped;
        int heightsGeneration = -1;
        bool valid = false;
        std::shared_ptr<const std::vector<Vec3d>> ecef;
    };

    void collectGraphic(const GraphicsOverlay &overlay, const Graphic &graphic,
                        FrameDescription *frame);
    const PositionEntry &positionsOf(const Graphic &graphic, SurfacePlacement placement);
    const SymbolEntry &billboardOf(const MarkerSymbol &symbol);
    static SymbolState stateOf(const MarkerSymbol &symbol, double devicePixelRatio);

    const Surface *m_surface = nullptr;
    ModelLibrary *m_models = nullptr;
    int m_heightsGeneration = 0;
    SymbolImages *m_images = nullptr;
    double m_devicePixelRatio = 1.0;
    /// What no frame has drawn for this long is dropped.
    static constexpr quint64 kKeepUnusedFrames = 300;
    LogOnce m_failures;
    LruCache<const Symbol *, SymbolEntry> m_symbols{0, kKeepUnusedFrames};
    LruCache<const Graphic *, PositionEntry> m_positions{0, kKeepUnusedFrames};
};

} // namespace Globe
