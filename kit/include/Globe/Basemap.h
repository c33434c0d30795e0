#pragma once

#include <QObject>

#include <memory>

namespace Globe {

class ImageryProvider;
class PlaceIndex;
class TiledImageryProvider;

/// The scene's base layers. Globe offers one style: imagery with place labels, read from the
/// offline map data folder set at build time, with the imagery of the tile service the build
/// names (if any) over it.
class Basemap : public QObject
{
    Q_OBJECT

public:
    enum class Style { ImageryWithLabels };

    static Basemap *imageryWithLabels(QObject *parent = nullptr);
    ~Basemap() override;

    Style style() const { return m_style; }

    /// What it draws, shared with the other basemaps over the same files (kit-internal).
    ImageryProvider *imagery() const { return m_imagery.get(); }
    PlaceIndex *places() const { return m_places.get(); }
    /// The imagery tile service drawn over the offline picture, null for none (kit-internal).
    TiledImageryProvider *tiledImagery() const { return m_tiledImagery; }
    /// Replaces the tile service; the basemap takes the provider over (kit-internal).
    void setTiledImagery(TiledImageryProvider *provider);
    /// Starts reading the imagery and the places, once; `loaded` follows as each arrives,
    /// and as each tile of the tile service arrives.
    void load();

signals:
    void loaded();

private:
    Basemap(Style style, QObject *parent);

    Style m_style;
    std::shared_ptr<ImageryProvider> m_imagery;
    std::shared_ptr<PlaceIndex> m_places;
    TiledImageryProvider *m_tiledImagery = nullptr;
};

} // namespace Globe
