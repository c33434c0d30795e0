/*
 * Creates a scene's base surface, owned by the scene, and forwards its changes.
 */
#include "Globe/Scene.h"

namespace Globe {

Scene::Scene(Basemap *basemap, QObject *parent)
    : QObject(parent), m_basemap(basemap), m_baseSurface(new Surface(this))
{
    connect(m_baseSurface, &Surface::changed, this, &Scene::changed);
}

} // namespace Globe
