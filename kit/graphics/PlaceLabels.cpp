#include "graphics/PlaceLabels.h"

#include <cmath>

#include "geometry/Geodesy.h"

namespace Globe {

namespace {

constexpr double kPopulationScale = 0.3;
constexpr double kPopulationExponent = 1.7;
constexpr double kLabelSpacingPx = 3.0;
constexpr int kMaxExamined = 40000;

} // namespace

double PlaceLabels::minimumPopulation(double distanceM)
{
    return kPopulationScale * std::pow(std::max(distanceM, 0.0) / 1000.0, kPopulationExponent);
}

void PlaceLabels::collect(const ViewProjection &projection, const QVector<Place> &places,
                          const std::function<double(double, double)> &groundAt,
                          SymbolImages &images, double devicePixelRatio,
                          std::vector<BillboardItem> *labels)
{
    const Vec3d eye = projection.eye();
    const QRectF screen(QPointF(0, 0), projection.viewportSize());
    // Nothing is nearer than the ground below the camera.
    const double floorPopulation = minimumPopulation(std::max(projection.camera().altitude(), 0.0));
    std::vector<QRectF> taken;
    int examined = 0;
    for (const Place &place : places) {
        if (double(place.population) < floorPopulation || ++examined > kMaxExamined ||
            int(taken.size()) >= kMaxLabels) {
            break;
        }
        const Vec3d toEye = eye - place.ecef;
        if (toEye.dot(place.ecef) <= 0.0 ||
            double(place.population) < minimumPopulation(toEye.length())) {
            continue;
        }
        QPointF pixel;
        if (!projection.project(place.ecef, &pixel) || !screen.contains(pixel)) {
            continue;
        }
        // Only places on the screen get their ground: a place on the ellipsoid would lie
        // under raised terrain, hidden by it.
        const Vec3d onGround = Geodesy::toEcef(place.longitude, place.latitude,
                                               groundAt(place.longitude, place.latitude));
        if (!projection.project(onGround, &pixel) || !screen.contains(pixel)) {
            continue;
        }
        const bool major = place.population >= kMajorPopulation;
        const QSizeF box = SymbolImages::placeLabelSize(place.name, major);
        const QRectF relative(-SymbolImages::kLabelDotPx, -box.height() / 2.0, box.width(),
                              box.height());
        const QRectF onScreen = relative.translated(pixel);
        const QRectF spaced =
            onScreen.adjusted(-kLabelSpacingPx, -kLabelSpacingPx, kLabelSpacingPx, kLabelSpacingPx);
        bool overlaps = false;
        for (const QRectF &other : taken) {
            if (other.intersects(spaced)) {
                overlaps = true;
                break;
            }
        }
        if (overlaps) {
            continue;
        }
        taken.push_back(onScreen);
        labels->push_back(BillboardItem{onGround, relative,
                                        images.placeLabel(place.name, major, devicePixelRatio)});
    }
}

} // namespace Globe
