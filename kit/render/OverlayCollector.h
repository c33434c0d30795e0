#pragma once

#include <QHash>

#include <vector>

#include "Globe/Geometry.h"
#include "render/FrameDescription.h"
#include "render/SymbolImages.h"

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
        quint64 lastUsedFrame = 0;
    };
    struct PositionEntry
    {
        Geometry geometry;
        SurfacePlacement placement = SurfacePlacement::Draped;
        int heightsGeneration = -1;
        bool valid = false;
        std::shared_ptr<const std::vector<Vec3d>> ecef;
        quint64 lastUsedFrame = 0;
    };

    void collectGraphic(const GraphicsOverlay &overlay, const Graphic &graphic,
                        FrameDescription *frame);
    const PositionEntry &positionsOf(const Graphic &graphic, SurfacePlacement placement);
    const SymbolEntry &billboardOf(const MarkerSymbol &symbol);
    static SymbolState stateOf(const MarkerSymbol &symbol, double devicePixelRatio);
    void evict();

    const Surface *m_surface = nullptr;
    ModelLibrary *m_models = nullptr;
    int m_heightsGeneration = 0;
    SymbolImages *m_images = nullptr;
    double m_devicePixelRatio = 1.0;
    quint64 m_frame = 0;
    QHash<const Symbol *, SymbolEntry> m_symbols;
    QHash<const Graphic *, PositionEntry> m_positions;
};

} // namespace Globe
