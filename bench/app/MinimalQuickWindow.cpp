#include <QGuiApplication>
#include <QQmlApplicationEngine>

// The floor for start-up: an engine and one window of the program's size, nothing in it.
int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick 2.0\n"
                    "import QtQuick.Window 2.0\n"
                    "Window { visible: true; width: 1024; height: 640; color: \"black\" }\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
