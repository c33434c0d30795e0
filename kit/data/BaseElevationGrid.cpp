/*
 * Turns two PNG tiles into one grid of heights and answers height queries from it. Loading unpacks
 * the pixels into a raw array, where unusable values become kNoData, and the repair pass then
 * writes the final 16-bit heights. Queries only read that finished array, blending the four
 * nearest cells. If either tile fails, the grid stays empty and queries return 0.
 */
#include "data/BaseElevationGrid.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <cmath>

#include "data/DataLog.h"
#include "geometry/Geodesy.h"

namespace Globe {

namespace {

constexpr int kTileSidePx = BaseElevationGrid::kRows;
// Lies below kLowestM, so no accepted height can be mistaken for a gap.
constexpr int kNoData = -32768;

} // namespace

BaseElevationGrid BaseElevationGrid::load(const QString &folder)
{
    BaseElevationGrid grid;
    std::vector<int> raw(size_t(kColumns) * kRows, kNoData);
    const char *tiles[] = {kWestTilePath, kEastTilePath};
    for (int half = 0; half < 2; ++half) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(tiles[half]));
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull() || image.width() != kTileSidePx || image.height() != kTileSidePx) {
            qCWarning(lcGlobeData).noquote()
                << "Cannot read the base elevation" << path << "("
                << (image.isNull() ? reader.errorString() : QStringLiteral("not 675 x 675"))
                << "): the terrain is flat where no elevation service answers";
            // Leaves at the first bad tile, so a west half already read is dropped as well.
            return grid;
        }
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        for (int row = 0; row < kTileSidePx; ++row) {
            const uchar *line = rgb.constScanLine(row);
            for (int column = 0; column < kTileSidePx; ++column) {
                const uchar *pixel = line + 3 * column;
                // Green is the high byte and blue the low one, read as a signed number: 4 and 210
                // give 1234, 255 and 156 give -100.
                const int height = qint16(quint16((pixel[1] << 8) | pixel[2]));
                // The east half is shifted by 675 columns: its row 2, column 3 lands at 2 * 1350 +
                // 675 + 3 = 3378.
                raw[size_t(row * kColumns + half * kTileSidePx + column)] =
                    height > kHighestM || height < kLowestM ? kNoData : height;
            }
        }
    }
    grid.m_heights = repaired(raw);
    return grid;
}

std::vector<qint16> BaseElevationGrid::repaired(const std::vector<int> &raw)
{
    // The data has gaps and single-cell spikes of several kilometres (damaged bytes). A
    // clamped spike would still stand as a needle, so gaps, values out of range and spikes
    // take the mean of their usable neighbours instead, or the sea's 0 without any.
    std::vector<qint16> heights(raw.size(), 0);
    // Reads only raw and writes only heights, so a filled cell never influences its neighbours and
    // the scan order doesn't matter.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int own = raw[size_t(row * kColumns + column)];
            int sum = 0;
            int count = 0;
            int highest = kLowestM;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = row + dr;
                    // Rows stop at the poles, while columns wrap below: the west neighbour of
                    // column 0 is column 1349.
                    if ((dr == 0 && dc == 0) || r < 0 || r >= kRows) {
                        continue;
                    }
                    const int value =
                        raw[size_t(r * kColumns + (column + dc + kColumns) % kColumns)];
                    if (value != kNoData) {
                        sum += value;
                        ++count;
                        highest = std::max(highest, value);
                    }
                }
            }
            // With a highest neighbour of 1200, an own value of 5000 exceeds 3200 and is a spike.
            // A cell without usable neighbours can't be judged and keeps its value.
            const bool spike = own != kNoData && count > 0 && own > highest + kSpikeM;
            const bool usable = own != kNoData && !spike;
            heights[size_t(row * kColumns + column)] =
                qint16(usable ? own : (count > 0 ? sum / count : 0));
        }
    }
    return heights;
}

double BaseElevationGrid::heightAt(double longitude, double latitude) const
{
    // Non-finite input must stop here, since converting it to an integer index is undefined.
    if (m_heights.empty() || !std::isfinite(longitude) || !std::isfinite(latitude)) {
        return 0.0;
    }
    // Wrapped first: a longitude many turns away would overflow the column index.
    const double wrapped = Geodesy::wrapLongitude(longitude);
    // Cell centres lie half a cell in from the grid's west and north edges.
    const double x = (wrapped + 180.0) / kCellDeg - 0.5;
    // Clamping holds latitudes beyond the outermost cell centres to the first or last row:
    // latitude 90 gives -0.5, which becomes 0.
    const double y = std::clamp((90.0 - latitude) / kCellDeg - 0.5, 0.0, double(kRows - 1));
    const double x0 = std::floor(x);
    // Stopping at row 673 keeps r1 inside the grid. On the last row, y is 674 and fy is 1, so the
    // result comes wholly from row 674.
    const double y0 = std::min(std::floor(y), double(kRows - 2));
    const double fx = x - x0;
    const double fy = y - y0;
    // Columns wrap around the antimeridian.
    const int c0 = ((int(x0) % kColumns) + kColumns) % kColumns;
    // At the antimeridian an x of -0.5 gives x0 -1, c0 1349, c1 0 and fx 0.5: the mean of the edge
    // columns.
    const int c1 = (c0 + 1) % kColumns;
    const int r0 = int(y0);
    const int r1 = r0 + 1;
    const double north = cell(c0, r0) * (1.0 - fx) + cell(c1, r0) * fx;
    const double south = cell(c0, r1) * (1.0 - fx) + cell(c1, r1) * fx;
    return north * (1.0 - fy) + south * fy;
}

} // namespace Globe
