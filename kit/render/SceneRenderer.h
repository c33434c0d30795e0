#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickFramebufferObject>

#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "render/BillboardPass.h"
#include "graphics/FrameDescription.h"
#include "render/GlobePass.h"
#include "render/ImageryLayer.h"
#include "scene/GlobeTiles.h"
#include "render/LinePass.h"
#include "render/ModelPass.h"
#include "graphics/OverlayCollector.h"
#include "render/SkyPass.h"
#include "graphics/SymbolImages.h"
#include "render/TerrainDepth.h"
#include "render/ViewState.h"

class QQuickWindow;

namespace Globe {

class Surface;

/// Draws a SceneQuickView's scene into its framebuffer on the render thread: sky, globe with
/// imagery, place labels, then the overlays in order (lines and models depth-tested, then
/// the screen-facing symbols). It never sees the view item: all it draws comes from the
/// ViewState the view fills before each `synchronize`, while the GUI thread waits; the view
/// asks for new frames when imagery or places finish loading.
class SceneRenderer : public QQuickFramebufferObject::Renderer
{
public:
    /// `state` is filled by the view before each synchronize.
    explicit SceneRenderer(std::shared_ptr<const ViewState> state);
    ~SceneRenderer() override;

    /// Frames drawn so far (for tests of rendering on demand).
    static int renderedFrameCount();
    /// Frames that read the ground's depth back, since the process started.
    static int groundDepthReadCount();
    /// Imagery service tiles on the GPU, and their bytes, after the last frame drawn.
    static int imageryTextureCount();
    static qint64 imageryTextureBytes();

protected:
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void synchronize(QQuickFramebufferObject *item) override;
    void render() override;

private:
    /// Areas whose heights changed since the last frame; filled on the GUI thread.
    struct HeightChanges
    {
        std::mutex mutex;
        std::vector<QRectF> areas;
        bool everywhere = false;
    };

    void takeHeightChanges();
    void watchSurface(Surface *surface);
    /// Leaves out the screen-facing symbols the terrain hides, or asks for the ground's depth
    /// to find them when they are many.
    void hideSymbolsBehindTheGround(const ViewProjection &projection, const Surface *surface);
    void initializePasses();
    /// Appends the overlays' items to the frame, collected again only when something they
    /// draw has changed.
    void collectOverlays(const ViewState &state, const Surface *surface);

    std::shared_ptr<const ViewState> m_state;
    FrameDescription m_frame;
    GlobeTiles m_tiles;
    SymbolImages m_images;
    OverlayCollector m_overlays;
    /// What the overlays drew when last collected, and for which revision, heights and pixel
    /// ratio: collecting thousands of graphics holds the GUI thread for milliseconds.
    FrameDescription m_overlayItems;
    std::optional<std::tuple<quint64, int, double>> m_overlayItemsFor;
    int m_heightsGeneration = 0;
    SkyPass m_sky;
    GlobePass m_globe;
    ImageryLayer m_tileImagery;
    LinePass m_lines;
    ModelPass m_models;
    BillboardPass m_billboards;
    TerrainDepth m_terrainDepth;
    bool m_initialized = false;
    bool m_firstFrameSynchronized = false;
    /// The view's, to ask for the frame after one of plain ground.
    std::shared_ptr<FrameRequester> m_frames;
    QImage m_pendingImagery;
    bool m_imageryTaken = false;

    QQuickWindow *m_window = nullptr;
    QPointer<Surface> m_surface;
    std::shared_ptr<HeightChanges> m_heightChanges;
    QMetaObject::Connection m_surfaceConnection;
};

} // namespace Globe
