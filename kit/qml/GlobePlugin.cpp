#include "GlobePlugin.h"

#include <QtQml>

#include "Globe/SceneQuickView.h"
#include "view/ViewReadAhead.h"

void GlobePlugin::registerTypes(const char *uri)
{
    // A document that imports the module is about to make its windows and views.
    Globe::ViewReadAhead::start();
    qmlRegisterType<Globe::SceneQuickView>(uri, 1, 0, "SceneView");
}
