#pragma once

#include <QObject>
#include <QRectF>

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

    /// Metres above the ellipsoid at that place; never blocks. On the GUI thread, or on the
    /// render thread while the GUI thread waits for it (synchronising): the list of sources
    /// is the GUI thread's.
    double elevationAt(double longitude, double latitude) const;
    /// Tells every source that the view needs heights over `lonLatArea` (degrees, x west, y
    /// south), about `spacingDeg` apart, so that sources which fetch data can start, the
    /// areas of a higher `priority` first.
    void requestArea(const QRectF &lonLatArea, double spacingDeg, double priority = 0.0) const;

signals:
    /// Sources were added or removed (anywhere: an empty area), or a source's heights
    /// changed within `lonLatArea`.
    void changed(const QRectF &lonLatArea = QRectF());

private:
    ElevationSourceListModel *m_elevationSources;
};

} // namespace Globe
