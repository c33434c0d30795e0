#pragma once

#include <cmath>

#include "Globe/ElevationSource.h"

/// A ridge running north-south along `longitude`, `heightM` high and about 0.01 degrees
/// (under a kilometre) wide; flat ground at 0 elsewhere.
class RidgeSource : public Globe::ElevationSource
{
public:
    explicit RidgeSource(double longitude, double heightM = 1000.0)
        : m_longitude(longitude), m_heightM(heightM)
    {
    }

    bool heightAt(double longitude, double, double *heightM) const override
    {
        const double across = (longitude - m_longitude) / 0.01;
        *heightM = m_heightM * std::exp(-across * across);
        return true;
    }

private:
    double m_longitude;
    double m_heightM;
};
