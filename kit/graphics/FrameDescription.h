#pragma once

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "Globe/SymbolStyles.h"
#include "data/ModelMesh.h"
#include "geometry/Geodesy.h"
#include "scene/TileImagery.h"
#include "scene/TileMesh.h"
#include "scene/ViewProjection.h"

namespace Globe {

/// A screen-facing picture (marker, picture, text, place label) at a point: `rect` is where
/// it lies in logical pixels relative to the pixel at which the point is seen.
struct BillboardItem
{
    Vec3d ecef;
    QRectF rect;
    QString imageKey;
};

/// A line through ECEF points, `width` logical pixels wide. The points are shared with the
/// cache they were made in.
struct LineItem
{
    std::shared_ptr<const std::vector<Vec3d>> points;
    QColor color;
    float width = 1.0f;
    SimpleLineSymbolStyle style = SimpleLineSymbolStyle::Solid;
};

/// A model placed at a point: turned in the local east-north-up frame and scaled.
struct ModelItem
{
    std::shared_ptr<const ModelMesh> mesh;
    Vec3d ecef;
    EnuFrame frame;
    double headingDeg = 0.0;
    double pitchDeg = 0.0;
    double rollDeg = 0.0;
    double scale = 1.0;
};

/// All that one frame draws, copied from the view in synchronize so that render() touches no
/// object of the GUI thread. Billboards are in drawing order (labels first, then overlays).
struct FrameDescription
{
    std::optional<ViewProjection> projection;
    /// Device pixels per logical pixel.
    double devicePixelRatio = 1.0;
    bool drawGlobe = false;
    /// Nothing but the ground's plain colour over the whole view, which the ground fills.
    bool plainGround = false;
    /// The surface has elevation sources, so ground can hide symbols.
    bool hasTerrain = false;
    /// Too many symbols may be hidden by the ground to test each along its sightline: they
    /// are tested against the drawn ground's depth instead.
    bool readGroundDepth = false;
    std::vector<std::shared_ptr<const TileMesh>> tiles;
    /// What each tile draws of the imagery tile service; empty without one.
    std::vector<TileImagery> tileImagery;
    std::vector<BillboardItem> billboards;
    std::vector<LineItem> lines;
    std::vector<ModelItem> models;
    /// The credit line's picture key; empty: none.
    QString attributionKey;
};

} // namespace Globe
