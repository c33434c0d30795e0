#pragma once

#include <QObject>

#include "Globe/Basemap.h"
#include "Globe/Surface.h"

namespace Globe {

/// What a view shows: a basemap over the base surface.
class Scene : public QObject
{
    Q_OBJECT

public:
    explicit Scene(Basemap *basemap, QObject *parent = nullptr);

    Basemap *basemap() const { return m_basemap; }
    Surface *baseSurface() const { return m_baseSurface; }

signals:
    void changed();

private:
    Basemap *m_basemap;
    Surface *m_baseSurface;
};

} // namespace Globe
