#pragma once

#include <QVector>

#include <functional>
#include <vector>

#include "data/Place.h"
#include "graphics/FrameDescription.h"
#include "graphics/SymbolImages.h"

namespace Globe {

/// Picks the basemap's place labels for a view: the most populous places first, smaller ones
/// as the camera comes closer, none hidden by the globe, and none overlapping another.
class PlaceLabels
{
public:
    static constexpr int kMaxLabels = 60;
    static constexpr qint64 kMajorPopulation = 1000000;

    /// The smallest population labelled at `distanceM` from the camera.
    static double minimumPopulation(double distanceM);

    /// Appends the chosen labels, largest places first, each on the ground `groundAt` gives
    /// (metres above the ellipsoid at a longitude and latitude).
    static void collect(const ViewProjection &projection, const QVector<Place> &places,
                        const std::function<double(double, double)> &groundAt, SymbolImages &images,
                        double devicePixelRatio, std::vector<BillboardItem> *labels);
};

} // namespace Globe
