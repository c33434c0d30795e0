#pragma once

#include <QObject>

namespace Globe {

/// The scene's base layers. Globe offers one style: imagery with place labels, read from the
/// offline map data folder set at build time.
class Basemap : public QObject
{
    Q_OBJECT

public:
    enum class Style { ImageryWithLabels };

    static Basemap *imageryWithLabels(QObject *parent = nullptr);

    Style style() const { return m_style; }

private:
    Basemap(Style style, QObject *parent);

    Style m_style;
};

} // namespace Globe
