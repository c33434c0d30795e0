#pragma once

namespace Globe {

/// A coordinate system named by its well-known id. Globe works in WGS 84 (4326) only; an
/// unset reference (wkid 0) means "the caller did not say" and is read as WGS 84.
class SpatialReference
{
public:
    static constexpr int kWgs84Wkid = 4326;

    SpatialReference() = default;
    explicit SpatialReference(int wkid);

    static SpatialReference wgs84();

    int wkid() const { return m_wkid; }
    bool isValid() const { return m_wkid != 0; }

    bool operator==(const SpatialReference &other) const { return m_wkid == other.m_wkid; }
    bool operator!=(const SpatialReference &other) const { return !(*this == other); }

private:
    int m_wkid = 0;
};

} // namespace Globe
