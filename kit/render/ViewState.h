#pragma once

#include <QSizeF>

#include <memory>

#include "Globe/Camera.h"
#include "render/FrameRequester.h"

class QQuickWindow;

namespace Globe {

class GraphicsOverlayListModel;
class ImageryProvider;
class ModelLibrary;
class PlaceIndex;
class Scene;
class TiledImageryProvider;

/// What a view hands its renderer for a frame: plain values and the objects to draw. The
/// view fills it on the render thread while the GUI thread waits, right before the renderer's
/// synchronize, and the pointers are only valid until synchronize returns.
struct ViewState
{
    Camera camera;
    QSizeF size;
    double devicePixelRatio = 1.0;
    QQuickWindow *window = nullptr;
    Scene *scene = nullptr;
    const GraphicsOverlayListModel *overlays = nullptr;
    /// Changes whenever anything the overlays draw may have changed: their list, their
    /// graphics, symbols and renderers, or a model that finished loading.
    quint64 overlaysRevision = 0;
    /// The basemap's data; null without a basemap.
    const ImageryProvider *imagery = nullptr;
    const PlaceIndex *places = nullptr;
    /// The basemap's imagery tile service; null for none.
    const TiledImageryProvider *tiledImagery = nullptr;
    /// The view's models, which the renderer keeps between frames.
    std::shared_ptr<ModelLibrary> models;
    /// Asks the view for another frame, synchronized anew.
    std::shared_ptr<FrameRequester> frames;
};

} // namespace Globe
