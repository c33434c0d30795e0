/*
 * Answers terrain heights from an ordered list of elevation sources and signals when those answers
 * may have changed. A height query stops at the first source with a finite height, so list order
 * is priority, while an area request goes to every source. Row signals from the list keep the
 * connections to the sources in step with its contents.
 */
#include "Globe/Surface.h"

#include <cmath>

namespace Globe {

Surface::Surface(QObject *parent)
    : QObject(parent), m_elevationSources(new ElevationSourceListModel(this))
{
    // The list refuses duplicates, so one connection per listed source is enough and a
    // removed source can drop all of its connections to this surface.
    connect(m_elevationSources, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    connect(m_elevationSources->at(row), &ElevationSource::heightsChanged, this,
                            &Surface::changed);
                }
            });
    connect(m_elevationSources, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    // Read as a plain QObject, since the row may be leaving because its item is
                    // being destroyed and is no longer an ElevationSource.
                    const QVariant item = m_elevationSources->data(m_elevationSources->index(row));
                    disconnect(item.value<QObject *>(), nullptr, this, nullptr);
                }
            });
    connect(m_elevationSources, &ObjectListModel::changed, this, [this] { emit changed(); });
}

double Surface::elevationAt(double longitude, double latitude) const
{
    for (int i = 0; i < m_elevationSources->size(); ++i) {
        double height = 0.0;
        if (m_elevationSources->at(i)->heightAt(longitude, latitude, &height) &&
            std::isfinite(height)) {
            return height;
        }
    }
    // Where no source answers, the ground is the ellipsoid itself.
    return 0.0;
}

void Surface::requestArea(const QRectF &lonLatArea, double spacingDeg, double priority) const
{
    for (int i = 0; i < m_elevationSources->size(); ++i) {
        m_elevationSources->at(i)->requestArea(lonLatArea, spacingDeg, priority);
    }
}

} // namespace Globe
