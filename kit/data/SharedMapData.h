#pragma once

#include <memory>

namespace Globe {

class BaseElevationGrid;
class BlueMarbleImageryProvider;
class PlaceIndex;

/// Handles on the offline map data of the map data folder, one per file, shared by all who
/// hold one (see FileRegistry). Providers are made on the thread that first asks, which
/// receives their signals: the GUI thread, where scenes are made.
namespace SharedMapData {

std::shared_ptr<BlueMarbleImageryProvider> imagery();
std::shared_ptr<PlaceIndex> places();
/// Starts reading the base elevation on a worker thread, unless that has begun already, so
/// that the read overlaps whatever comes before the first height is asked for.
void readBaseElevationAhead();
/// Waits for the read (starting it first if need be); empty (every height 0) when the folder
/// or its tiles are missing.
std::shared_ptr<const BaseElevationGrid> baseElevation();

} // namespace SharedMapData

} // namespace Globe
