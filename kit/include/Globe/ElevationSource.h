#pragma once

#include <QObject>
#include <QRectF>

namespace Globe {

/// A source of terrain heights. Heights are metres above the ellipsoid at a WGS 84
/// longitude/latitude. A source answers what it holds now and never blocks: data it still
/// has to fetch arrives later and is announced by `heightsChanged`.
///
/// Areas are rectangles in degrees: x the west longitude, y the south latitude, width and
/// height eastwards and northwards.
class ElevationSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Writes the height at that place and returns true, or returns false when the source
    /// holds nothing there (yet). Safe from any thread.
    virtual bool heightAt(double longitude, double latitude, double *heightM) const = 0;

    /// The view needs heights over `lonLatArea`, about `spacingDeg` apart; areas of a higher
    /// `priority` are more urgent. A source that fetches its data may start doing so; it
    /// must not block. Safe from any thread.
    virtual void requestArea(const QRectF &lonLatArea, double spacingDeg,
                             double priority = 0.0) const
    {
        Q_UNUSED(lonLatArea)
        Q_UNUSED(spacingDeg)
        Q_UNUSED(priority)
    }

signals:
    /// Heights changed within `lonLatArea`; an empty area means anywhere.
    void heightsChanged(const QRectF &lonLatArea = QRectF());
};

} // namespace Globe
