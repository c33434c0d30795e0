#pragma once

#include <QString>

#include <vector>

namespace Globe {

/// The coarse offline terrain of the whole Earth: a 1350 x 675 equirectangular grid (about
/// 30 km per cell at the equator) from two PNG tiles of the map data folder, west half and
/// east half. Heights are metres above the ellipsoid, sampled bilinearly between cell centres;
/// the sea is 0; gaps and damaged cells are filled from their neighbours.
class BaseElevationGrid
{
public:
    static constexpr int kColumns = 1350;
    static constexpr int kRows = 675;
    static constexpr double kCellDeg = 360.0 / kColumns;
    static constexpr const char *kWestTilePath = "maps/earth/srtm2/0/000000/000000_000000.png";
    static constexpr const char *kEastTilePath = "maps/earth/srtm2/0/000000/000000_000001.png";
    /// Values outside this range are errors of the source data.
    static constexpr int kHighestM = 9000;
    static constexpr int kLowestM = -500;
    /// A cell this much higher than all its neighbours is a data error, not a peak.
    static constexpr int kSpikeM = 2000;

    /// Reads both tiles from a map data folder. A missing or broken tile is logged, once per
    /// call, and leaves the grid empty: every height is then 0.
    static BaseElevationGrid load(const QString &folder);

    bool isEmpty() const { return m_heights.empty(); }
    /// Never blocks; any thread.
    double heightAt(double longitude, double latitude) const;

private:
    static std::vector<qint16> repaired(const std::vector<int> &raw);
    int cell(int column, int row) const { return m_heights[size_t(row * kColumns + column)]; }

    std::vector<qint16> m_heights;
};

} // namespace Globe
