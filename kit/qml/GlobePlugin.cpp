#include "GlobePlugin.h"

#include <QtQml>

#include "Globe/SceneQuickView.h"
#include "data/SharedMapData.h"

void GlobePlugin::registerTypes(const char *uri)
{
    // A document that imports the module is about to make its scenes and windows; the
    // terrain's offline grid is read meanwhile instead of after them.
    Globe::SharedMapData::readBaseElevationAhead();
    qmlRegisterType<Globe::SceneQuickView>(uri, 1, 0, "SceneView");
}
