#pragma once

#include <QObject>

namespace Globe {

/// A source of terrain heights. Heights are metres above the ellipsoid at a WGS 84
/// longitude/latitude. A source answers what it holds now and never blocks: data it still
/// has to fetch arrives later and is announced by `heightsChanged`.
class ElevationSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Writes the height at that place and returns true, or returns false when the source
    /// holds nothing there (yet).
    virtual bool heightAt(double longitude, double latitude, double *heightM) const = 0;

signals:
    void heightsChanged();
};

} // namespace Globe
