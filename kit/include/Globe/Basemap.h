#pragma once

#include <QObject>

#include <memory>

namespace Globe {

class ImageryProvider;
class PlaceIndex;

/// The scene's base layers. Globe offers one style: imagery with place labels, read from the
/// offline map data folder set at build time.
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
    /// Starts reading the imagery and the places, once; `loaded` follows as each arrives.
    void load();

signals:
    void loaded();

private:
    Basemap(Style style, QObject *parent);

    Style m_style;
    std::shared_ptr<ImageryProvider> m_imagery;
    std::shared_ptr<PlaceIndex> m_places;
};

} // namespace Globe
