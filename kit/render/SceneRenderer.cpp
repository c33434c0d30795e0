/*
 * Turns the view's state into a picture in two steps: synchronize fills m_frame with tiles,
 * symbols, lines and models, and render hands that description to the drawing passes. Height
 * changes arrive through a mutex-guarded record shared with a signal handler; the next synchronize
 * takes them, drops the tile meshes they touch and raises m_heightsGeneration, which makes the
 * kept overlay items stale. Tiles are selected before symbols are tested against the ground,
 * because the test uses the highest ground of that selection. The first frame may be a plain clear
 * that requests another, so the passes are set up only when a full frame is drawn.
 */
#include "render/SceneRenderer.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObjectFormat>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <algorithm>
#include <atomic>
#include <utility>

#include "Globe/Scene.h"
#include "data/ImageryProvider.h"
#include "data/PlaceIndex.h"
#include "data/TileFetcher.h"
#include "data/TiledImageryProvider.h"
#include "scene/GroundOcclusion.h"
#include "graphics/OverlayCollector.h"
#include "graphics/PlaceLabels.h"
#include "render/RenderLog.h"

namespace Globe {

namespace {

// Shared by all renderers of the process, and atomic so that the static getters can be called from
// a thread other than the render thread. The first two only grow; the texture values are
// overwritten by each frame that draws the globe, so with several renderers they describe the one
// that drew last.
std::atomic_int g_renderedFrames{0};
std::atomic_int g_groundDepthReads{0};
std::atomic_int g_imageryTextures{0};
std::atomic<qint64> g_imageryTextureBytes{0};
/// More symbols low enough to be hidden than this, and reading the ground's depth back costs
/// less than their sightlines.
constexpr size_t kMaxSightlineTests = 32;

} // namespace

SceneRenderer::SceneRenderer(std::shared_ptr<const ViewState> state)
    : m_state(std::move(state)), m_heightChanges(std::make_shared<HeightChanges>())
{
}

SceneRenderer::~SceneRenderer()
{
    // The handler holds the shared change record and not this renderer, so a call under way on the
    // GUI thread still has a live record to write to.
    QObject::disconnect(m_surfaceConnection);
}

int SceneRenderer::renderedFrameCount()
{
    return g_renderedFrames.load();
}

int SceneRenderer::groundDepthReadCount()
{
    return g_groundDepthReads.load();
}

int SceneRenderer::imageryTextureCount()
{
    return g_imageryTextures.load();
}

qint64 SceneRenderer::imageryTextureBytes()
{
    return g_imageryTextureBytes.load();
}

QOpenGLFramebufferObject *SceneRenderer::createFramebufferObject(const QSize &size)
{
    QOpenGLFramebufferObjectFormat format;
    // Single-sampled: under a software rasterizer four samples cost about as much as an
    // empty Qt Quick frame. Lines smooth their edges in the shader, symbols in their pictures.
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    // Ownership passes to Qt Quick, which asks for another framebuffer when it needs one.
    return new QOpenGLFramebufferObject(size, format);
}

// Follows the scene's current surface; null lets go of the old one. m_surface is a QPointer and
// turns null when its surface is destroyed, so a new surface allocated at the same address still
// counts as a change.
void SceneRenderer::watchSurface(Surface *surface)
{
    if (surface == m_surface) {
        return;
    }
    QObject::disconnect(m_surfaceConnection);
    m_surface = surface;
    // Meshes and overlay positions made from the former surface's heights no longer hold, so both
    // are made stale here.
    m_tiles.invalidate();
    ++m_heightsGeneration;
    if (surface) {
        // Captured by value: the record lives as long as the handler does, whichever of renderer
        // and connection goes first.
        std::shared_ptr<HeightChanges> changes = m_heightChanges;
        m_surfaceConnection =
            QObject::connect(surface, &Surface::changed, [changes](const QRectF &area) {
                std::lock_guard<std::mutex> lock(changes->mutex);
                // An empty rectangle means that heights may have changed anywhere.
                if (area.isEmpty()) {
                    changes->everywhere = true;
                } else {
                    changes->areas.push_back(area);
                }
            });
    }
}

void SceneRenderer::takeHeightChanges()
{
    std::vector<QRectF> areas;
    bool everywhere = false;
    {
        // Only the swap and the exchange happen under the lock, so the GUI thread never waits for
        // tiles to be invalidated. Changes reported after this block are left for the next frame.
        std::lock_guard<std::mutex> lock(m_heightChanges->mutex);
        areas.swap(m_heightChanges->areas);
        everywhere = std::exchange(m_heightChanges->everywhere, false);
    }
    // A change everywhere covers the listed areas too, so they are dropped with it.
    if (everywhere) {
        m_tiles.invalidate();
    } else if (!areas.empty()) {
        // A tile of elevation data changes a small area: rebuild only the meshes there.
        m_tiles.invalidate(areas);
    } else {
        return;
    }
    // Rises by one however many areas were taken: three areas reported between two frames move it
    // from 5 to 6. It is part of the overlay key, so the next collectOverlays collects again.
    ++m_heightsGeneration;
}

void SceneRenderer::synchronize(QQuickFramebufferObject *)
{
    // Starts from an empty description, so that when the camera or size is unusable the frame has
    // no projection and render only clears the framebuffer.
    m_frame = FrameDescription();
    const ViewState &state = *m_state;
    m_window = state.window;
    m_frame.devicePixelRatio = state.devicePixelRatio;
    if (!state.camera.isValid() || state.size.isEmpty()) {
        return;
    }
    m_frame.projection.emplace(state.camera, state.size);
    const ViewProjection &projection = *m_frame.projection;
    m_images.beginFrame();

    Scene *scene = state.scene;
    // Runs once, for the first frame with a usable camera and size: the return above comes earlier
    // and does not use up the flag.
    if (!std::exchange(m_firstFrameSynchronized, true)) {
        // Setting up the passes and describing the scene cost a first frame tens of
        // milliseconds. Where the ground fills the view and has no imagery yet, it would show
        // little more than its plain colour: that at once, and the scene in the next frame.
        const bool imageryReady =
            state.imagery && state.imagery->state() == ImageryProvider::State::Ready;
        // A frame requester is required because render must ask for the real scene after the plain
        // frame; without one the view could stay plain.
        m_frame.plainGround =
            scene && state.frames && !imageryReady && SkyPass::coveredByGlobe(projection);
        if (m_frame.plainGround) {
            m_frames = state.frames;
            return;
        }
    }
    Surface *surface = scene ? scene->baseSurface() : nullptr;
    // Called without a scene as well, with null, so that a surface of a removed scene is
    // disconnected.
    watchSurface(surface);
    takeHeightChanges();
    if (scene) {
        m_frame.drawGlobe = true;
        const bool hasTerrain = surface && !surface->elevationSources()->isEmpty();
        const GlobeTiles::HeightFunction groundAt = [surface](double longitude, double latitude) {
            return surface ? surface->elevationAt(longitude, latitude) : 0.0;
        };
        const TiledImageryProvider *service =
            state.tiledImagery && state.tiledImagery->isUsable() ? state.tiledImagery : nullptr;
        m_frame.tiles =
            m_tiles.select(projection, groundAt, hasTerrain, service ? service->maxZoom() : -1);
        // Has to follow the tile selection: the plan is made for the chosen tiles and their metres
        // per pixel.
        if (service) {
            m_tileImagery.plan(*service, projection, m_frame.tiles, m_tiles.metresPerPixel(),
                               m_frame.devicePixelRatio, &m_frame.tileImagery);
        }
        m_frame.hasTerrain = hasTerrain;
        if (hasTerrain) {
            // Sources that fetch their data learn here what the view needs, and how fine;
            // the ground nearest the screen's centre first.
            for (const std::shared_ptr<const TileMesh> &tile : m_frame.tiles) {
                const QRectF area = GlobeTiles::areaOf(tile->key);
                const double fromCentre = projection.distanceFromCentrePx(
                    Geodesy::toEcef(area.center().x(), area.center().y(), 0.0));
                // The spacing asked for is one cell of the tile's mesh grid, in degrees; finer
                // heights would fall between the mesh's vertices.
                surface->requestArea(area, tile->key.sizeDeg() / GlobeTiles::kGridSegments,
                                     TileFetcher::priority(1.0, fromCentre));
            }
        }
        if (state.imagery && state.places) {
            if (state.places->isReady()) {
                PlaceLabels::collect(projection, state.places->places(), groundAt, m_images,
                                     m_frame.devicePixelRatio, &m_frame.billboards);
            }
            // The image is taken once per renderer. The flag is needed besides m_pendingImagery,
            // which render empties after the upload and which would otherwise be filled again each
            // frame.
            if (!m_imageryTaken && state.imagery->state() == ImageryProvider::State::Ready) {
                m_pendingImagery = state.imagery->image();
                m_imageryTaken = true;
            }
            const QString separator = QString::fromUtf8(" \u00b7 ");
            QString credit = state.imagery->attribution() + separator + PlaceIndex::attribution();
            if (service && !service->attribution().isEmpty()) {
                credit = service->attribution() + separator + credit;
            }
            m_frame.attributionKey = m_images.credit(credit, m_frame.devicePixelRatio);
        }
    }
    if (state.overlays) {
        collectOverlays(state, surface);
    }
    // Runs last, so that place labels and overlay symbols are both tested.
    if (m_frame.hasTerrain) {
        hideSymbolsBehindTheGround(projection, surface);
    }
}

void SceneRenderer::collectOverlays(const ViewState &state, const Surface *surface)
{
    // Everything that makes the kept items stale has to be in this key. It is compared before any
    // picture is checked; if the key matches but a picture is gone, the items are collected again
    // too.
    const auto key =
        std::make_tuple(state.overlaysRevision, m_heightsGeneration, m_frame.devicePixelRatio);
    // Pictures unused for long are dropped: kept items mark theirs as used.
    const bool current =
        m_overlayItemsFor == key &&
        std::all_of(m_overlayItems.billboards.begin(), m_overlayItems.billboards.end(),
                    [this](const BillboardItem &item) { return m_images.keep(item.imageKey); });
    if (!current) {
        m_overlayItems.billboards.clear();
        m_overlayItems.lines.clear();
        m_overlayItems.models.clear();
        m_overlays.collect(*state.overlays, surface, state.models.get(), m_heightsGeneration,
                           m_images, m_frame.devicePixelRatio, &m_overlayItems);
        m_overlayItemsFor = key;
    }
    // Copied rather than moved: hideSymbolsBehindTheGround erases from the frame's list, and the
    // kept items must stay complete for later frames with another camera.
    m_frame.billboards.insert(m_frame.billboards.end(), m_overlayItems.billboards.begin(),
                              m_overlayItems.billboards.end());
    m_frame.lines.insert(m_frame.lines.end(), m_overlayItems.lines.begin(),
                         m_overlayItems.lines.end());
    m_frame.models.insert(m_frame.models.end(), m_overlayItems.models.begin(),
                          m_overlayItems.models.end());
}

void SceneRenderer::hideSymbolsBehindTheGround(const ViewProjection &projection,
                                               const Surface *surface)
{
    // Only a symbol whose sightline dips as low as the highest ground drawn can be hidden.
    std::vector<BillboardItem> &items = m_frame.billboards;
    const double highestGroundM = m_tiles.highestGroundM();
    std::vector<size_t> low;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!GroundOcclusion::clearAbove(projection.eye(), items[i].ecef, highestGroundM)) {
            low.push_back(i);
            // The 33rd low symbol ends the search. Nothing has been erased by then: all symbols
            // stay in the frame, and render reads the ground's depth to decide.
            if (low.size() > kMaxSightlineTests) {
                m_frame.readGroundDepth = true;
                return;
            }
        }
    }
    // A few sightlines cost less than reading the ground's depth back, which stalls the
    // frame half way.
    const GroundOcclusion occlusion(projection, surface);
    // Erases from the back so that the remaining indexes stay right. With low = {2, 5}, removing 2
    // first would shift the item at 5 to 4, and index 5 would then name its neighbour.
    for (auto index = low.rbegin(); index != low.rend(); ++index) {
        if (occlusion.hides(items[*index].ecef)) {
            items.erase(items.begin() + std::ptrdiff_t(*index));
        }
    }
}

void SceneRenderer::initializePasses()
{
    // Set before the passes are tried, so a failed setup is reported once and not repeated every
    // frame.
    m_initialized = true;
    const QSurfaceFormat format = QOpenGLContext::currentContext()->format();
    qCDebug(lcGlobeRender) << "OpenGL" << format.majorVersion() << format.minorVersion()
                           << (format.profile() == QSurfaceFormat::CoreProfile ? "core"
                                                                               : "compatibility");
    // Once per renderer: a pass that cannot be set up draws nothing from then on.
    const std::pair<const char *, bool> passes[] = {{"sky", m_sky.initialize()},
                                                    {"globe", m_globe.initialize()},
                                                    {"line", m_lines.initialize()},
                                                    {"model", m_models.initialize()},
                                                    {"symbol", m_billboards.initialize()}};
    for (const auto &[name, ready] : passes) {
        if (!ready) {
            qCWarning(lcGlobeRender)
                << "The" << name << "pass cannot be set up on this OpenGL; it draws nothing";
        }
    }
}

void SceneRenderer::render()
{
    ++g_renderedFrames;
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    if (m_frame.plainGround) {
        const float *color = GlobePass::kPlainColor;
        gl->glClearColor(color[0], color[1], color[2], 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // m_frames is set by synchronize in the same branch that sets plainGround.
        m_frames->request();
        if (m_window) {
            m_window->resetOpenGLState();
        }
        return;
    }
    if (!m_initialized) {
        initializePasses();
    }
    const QSize viewportPx = framebufferObject()->size();
    gl->glViewport(0, 0, viewportPx.width(), viewportPx.height());
    // Qt Quick may leave other state behind, and glClear obeys the scissor box and the write
    // masks: these calls must come before the clear for it to reach the whole framebuffer.
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glDisable(GL_CULL_FACE);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDepthMask(GL_TRUE);
    gl->glClearColor(0.02f, 0.02f, 0.05f, 1.0f);
    gl->glClearDepthf(1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (m_frame.projection) {
        const ViewProjection &projection = *m_frame.projection;
        // Without a globe the sky is always drawn; with one it is skipped when no ray at the
        // corners misses the ground.
        if (!m_frame.drawGlobe || !SkyPass::coveredByGlobe(projection)) {
            m_sky.draw(projection);
        }
        if (m_frame.drawGlobe) {
            if (m_tileImagery.upload()) {
                // The tiles just uploaded are drawn from the next frame on.
                update();
            }
            m_globe.draw(projection, m_frame.tiles, m_pendingImagery, m_frame.hasTerrain,
                         m_frame.tileImagery, m_tileImagery.textureId());
            g_imageryTextures = m_tileImagery.textures().tileCount();
            g_imageryTextureBytes = m_tileImagery.textures().bytes();
            // The image is released only once the globe pass has it; until then it is offered
            // again with each frame.
            if (m_globe.hasImagery()) {
                m_pendingImagery = QImage();
            }
        }
        // Only the ground may hide symbols: read its depth before lines and models draw.
        m_billboards.prepare(m_frame, viewportPx);
        // The read needs the anchors of the symbols just prepared. In other frames the result is
        // cleared, so that depths of an earlier camera are not applied to this one.
        if (m_frame.drawGlobe && m_frame.readGroundDepth) {
            ++g_groundDepthReads;
            m_terrainDepth.read(viewportPx, m_frame.devicePixelRatio, m_billboards.anchors());
        } else {
            m_terrainDepth.clear();
        }
        m_lines.draw(projection, m_frame.lines, m_frame.devicePixelRatio, viewportPx);
        m_models.draw(projection, m_frame.models);
        m_billboards.draw(m_frame, m_images, viewportPx, m_terrainDepth);
    }
    // The passes change OpenGL state that Qt Quick's own renderer relies on when it goes on
    // drawing the window.
    if (m_window) {
        m_window->resetOpenGLState();
    }
}

} // namespace Globe
