#pragma once

#include <QObject>

#include "Globe/ElevationSourceListModel.h"

namespace Globe {

/// The terrain surface: the WGS 84 ellipsoid raised by its elevation sources. Where no source
/// answers, the surface lies on the ellipsoid (height 0).
class Surface : public QObject
{
    Q_OBJECT

public:
    explicit Surface(QObject *parent = nullptr);

    ElevationSourceListModel *elevationSources() const { return m_elevationSources; }

    /// Metres above the ellipsoid at that place; never blocks.
    double elevationAt(double longitude, double latitude) const;

signals:
    /// Sources were added or removed, or a source's heights changed.
    void changed();

private:
    ElevationSourceListModel *m_elevationSources;
};

} // namespace Globe
