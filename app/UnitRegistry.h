#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlprivate.h>

/// The program's compiled QML documents by resource path, and the lookup through which the
/// QML engine takes them in place of the (empty) resource entries.
class UnitRegistry
{
public:
    /// The compiled unit for a document URL, or null. Only "qrc" URLs match; the path is fully
    /// decoded, cleaned ("." and ".." resolved, doubled slashes folded), given a leading slash
    /// and then compared exactly, letter case included.
    static const QQmlPrivate::CachedQmlUnit *lookup(const QUrl &url);

    /// Builds the table and hands the lookup to the QML engine as its unit-cache hook.
    static void registerHook();

private:
    /// Built once on first use (before main, by the hook registration), read-only after.
    static const QHash<QString, const QQmlPrivate::CachedQmlUnit *> &units();
};
