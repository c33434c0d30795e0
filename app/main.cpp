#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QUrl>
#include <QtQml/qqml.h>

#include "Globe/SceneQuickView.h"
#include "scene/SkyvaneDronesoftware.h"
#include "simulator/WaypointSimulator.h"

namespace {

Q_LOGGING_CATEGORY(lcApp, "skyvane.app")

// Below this the panels do not fit; X11 gives a window that sets no size 160x160.
constexpr int kMinUsableWidthPx = 640;
constexpr int kMinUsableHeightPx = 480;
constexpr double kDefaultScreenShare = 0.8;

// The window document sets no size, so where the platform's first size is too small the
// window gets a share of the screen, centred.
void giveUsableSize(QQuickWindow *window)
{
    if (window->width() >= kMinUsableWidthPx && window->height() >= kMinUsableHeightPx)
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect geometry(QPoint(), available.size() * kDefaultScreenShare);
    geometry.moveCenter(available.center());
    window->setGeometry(geometry);
}

// A relative import folder is taken from the executable's folder, where the installed program
// keeps its own; the build tree's program is given absolute ones.
QString importFolder(const char *folder)
{
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QString::fromUtf8(folder)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantora"));

    qmlRegisterType<Globe::SceneQuickView>("SkyvaneDronesoftware", 1, 0, "SceneView");
    qmlRegisterType<SkyvaneDronesoftware>("SkyvaneDronesoftware", 1, 0, "SkyvaneDronesoftware");
    qmlRegisterType<WaypointSimulator>("SkyvaneDronesoftware", 1, 0, "WaypointSimulator");

    QQmlApplicationEngine engine;
    engine.addImportPath(importFolder(GLOBE_QML_MODULE_DIR));
    engine.addImportPath(importFolder(GLOBE_TOOLKIT_IMPORT_DIR));
    engine.load(QUrl(QStringLiteral("qrc:/SkyvaneDroneSoftware/main.qml")));

    // Without a window nothing could end the event loop.
    if (engine.rootObjects().isEmpty()) {
        qCCritical(lcApp) << "The window document failed to load; see the QML errors above.";
        return 1;
    }
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        giveUsableSize(window);

    return app.exec();
}
