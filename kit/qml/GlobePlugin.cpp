#include "GlobePlugin.h"

#include <QtQml>

#include "Globe/SceneQuickView.h"

void GlobePlugin::registerTypes(const char *uri)
{
    qmlRegisterType<Globe::SceneQuickView>(uri, 1, 0, "SceneView");
}
