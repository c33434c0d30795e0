#pragma once

#include "Globe/ElevationSource.h"

/// Flat ground `heightM` above the ellipsoid over the whole Earth.
class PlateauSource : public Globe::ElevationSource
{
public:
    explicit PlateauSource(double heightM) : m_heightM(heightM) {}

    bool heightAt(double, double, double *heightM) const override
    {
        *heightM = m_heightM;
        return true;
    }

private:
    double m_heightM;
};
