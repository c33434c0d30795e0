#pragma once

#include <QQmlExtensionPlugin>

/// Registers the kit's QML types under "Globe" 1.0.
class GlobePlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char *uri) override;
};
