#pragma once

#include "render/FrameDescription.h"
#include "render/SymbolImages.h"

namespace Globe {

class Graphic;
class GraphicsOverlay;
class GraphicsOverlayListModel;
class Surface;

/// Copies what the visible graphics of a view's overlays draw into a frame: positions as
/// ECEF with the overlay's surface placement resolved, symbols as plain items and pictures.
/// Runs in synchronize, while the GUI thread waits.
class OverlayCollector
{
public:
    OverlayCollector(const Surface *surface, SymbolImages &images, double devicePixelRatio);

    void collect(const GraphicsOverlayListModel &overlays, FrameDescription *frame);

private:
    void collectGraphic(const GraphicsOverlay &overlay, const Graphic &graphic,
                        FrameDescription *frame);
    /// ECEF of a vertex under the placement; false for a vertex without a position.
    bool place(const Vertex &vertex, SurfacePlacement placement, Vec3d *ecef) const;

    const Surface *m_surface;
    SymbolImages &m_images;
    double m_devicePixelRatio;
};

} // namespace Globe
