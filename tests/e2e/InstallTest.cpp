#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ProgramRun.h"

/// The build installed as a user installs it, into a prefix of its own: the whole program is
/// there, nothing in it points back into the build tree, and the program starts from the
/// prefix and from a copy of the prefix moved elsewhere. The Debian package made from the
/// build names what the program needs and holds a program that starts.
class InstallTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsWholeProgram_data();
    void installsWholeProgram();
    void holdsNoBuildTreePath();
    void desktopEntryNamesInstalledFiles();
    void installedProgramStarts();
    void movedInstallStarts();
    void packageNamesWhatTheProgramNeeds_data();
    void packageNamesWhatTheProgramNeeds();
    void packagedProgramStarts();

private:
    void startsFrom(const QString &prefix);
    QString m_package;

    QTemporaryDir m_root;
    QString m_prefix;
};

namespace {

constexpr int kInstallTimeoutMs = 60000;

const QString kProgramLink = QStringLiteral("bin/SkyvaneDroneSoftware");
const QString kStartUpLine = QStringLiteral("Sys autostart default value executed.");

/// Runs a tool to its end; whether it succeeded, and what it wrote.
bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(kInstallTimeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(QLatin1Char(' '))
                             << "failed:" << tool.readAll();
        return false;
    }
    if (output)
        *output = tool.readAll();
    return true;
}

/// The environment of a user's session: no import or library path of a developer's.
QProcessEnvironment userEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"QML2_IMPORT_PATH", "QML_IMPORT_PATH", "QT_PLUGIN_PATH", "LD_LIBRARY_PATH"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

/// The key's value in the entry's main group.
QString desktopValue(const QString &entry, const QString &key)
{
    for (const QString &line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

} // namespace

void InstallTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_prefix = m_root.filePath(QStringLiteral("prefix"));
    QVERIFY(run(QStringLiteral(SKYVANE_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(SKYVANE_BUILD_DIR),
                 QStringLiteral("--prefix"), m_prefix}));
    // Made beside the prefix, so that the build folder is left as it was.
    const QString packageDir = m_root.filePath(QStringLiteral("package"));
    QVERIFY(run(QStringLiteral(SKYVANE_CPACK),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 QStringLiteral(SKYVANE_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                 packageDir}));
    const QStringList packages = QDir(packageDir).entryList({QStringLiteral("*.deb")});
    QCOMPARE(packages.size(), 1);
    m_package = QDir(packageDir).filePath(packages.first());
}

void InstallTest::installsWholeProgram_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("program link") << kProgramLink;
    QTest::newRow("executable") << QStringLiteral("lib/SkyvaneDroneSoftware/SkyvaneDroneSoftware");
    QTest::newRow("airframe") << QStringLiteral("lib/SkyvaneDroneSoftware/airframe0.obj");
    QTest::newRow("airframe materials") << QStringLiteral("lib/SkyvaneDroneSoftware/airframe0.mtl");
    QTest::newRow("module") << QStringLiteral("lib/SkyvaneDroneSoftware/qml/Globe/qmldir");
    QTest::newRow("font licence") << QStringLiteral(
        "share/doc/SkyvaneDroneSoftware/Korvex-OFL.txt");
}

void InstallTest::installsWholeProgram()
{
    QFETCH(QString, path);
    const QFileInfo file(QDir(m_prefix).filePath(path));
    QVERIFY2(file.exists() && file.size() > 0, qPrintable(file.filePath()));
}

void InstallTest::holdsNoBuildTreePath()
{
#ifdef SKYVANE_SANITIZED
    QSKIP("The sanitizers' metadata names the build tree: a sanitizer build is not shipped");
#endif
    // Either spelling: the import folders were compiled in as UTF-16 string literals.
    const QString buildDir = QStringLiteral(SKYVANE_BUILD_DIR);
    const QByteArray utf8 = buildDir.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char *>(buildDir.utf16()), buildDir.size() * 2);
    int files = 0;
    QDirIterator it(m_prefix, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(utf8) && !bytes.contains(utf16), qPrintable(file.fileName()));
        ++files;
    }
    QVERIFY(files > 0);
}

void InstallTest::desktopEntryNamesInstalledFiles()
{
    QFile file(
        QDir(m_prefix).filePath(QStringLiteral("share/applications/SkyvaneDroneSoftware.desktop")));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString entry = QString::fromUtf8(file.readAll());
    QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    QCOMPARE(desktopValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
    // Started by name from the PATH, which holds the prefix's bin folder.
    QCOMPARE(QStringLiteral("bin/") + desktopValue(entry, QStringLiteral("Exec")), kProgramLink);
    const QString icon = desktopValue(entry, QStringLiteral("Icon"));
    QVERIFY(!icon.isEmpty());
    QVERIFY(QFileInfo::exists(QDir(m_prefix).filePath(
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));
}

void InstallTest::startsFrom(const QString &prefix)
{
    ProgramRun run(QDir(prefix).filePath(kProgramLink), userEnvironment());
    // Started from a folder that holds nothing of the program, as from a desktop.
    run.setWorkingDirectory(m_root.path());
    QVERIFY(run.start());
    QVERIFY2(run.waitForOutput(kStartUpLine), qPrintable(run.output()));
    const QRect window = run.waitForWindow();
    QVERIFY2(run.isRunning() && !window.isEmpty(), qPrintable(run.output()));
    const QString log = run.stop();
    // The kit's module and the airframe beside the executable were found: neither is named
    // by a failure line.
    QVERIFY2(!log.contains(QStringLiteral("is not installed")), qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("airframe0")), qPrintable(log));
}

void InstallTest::installedProgramStarts()
{
    startsFrom(m_prefix);
}

void InstallTest::movedInstallStarts()
{
    const QString moved = m_root.filePath(QStringLiteral("elsewhere/prefix"));
    QVERIFY(QDir().mkpath(QFileInfo(moved).path()));
    QVERIFY(QDir().rename(m_prefix, moved));
    startsFrom(moved);
}

void InstallTest::packageNamesWhatTheProgramNeeds_data()
{
    QTest::addColumn<QString>("package");
    // Read at run time, so no library dependency brings them.
    QTest::newRow("map data") << QStringLiteral("marble-qt-data");
    QTest::newRow("controls") << QStringLiteral("qml-module-qtquick-controls2");
    QTest::newRow("layouts") << QStringLiteral("qml-module-qtquick-layouts");
    // Linked, found from the executables.
    QTest::newRow("Qt Quick") << QStringLiteral("libqt5quick5");
    QTest::newRow("GeographicLib") << QStringLiteral("libgeographiclib");
    QTest::newRow("tinyobjloader") << QStringLiteral("libtinyobjloader");
}

void InstallTest::packageNamesWhatTheProgramNeeds()
{
    QFETCH(QString, package);
    QByteArray depends;
    QVERIFY(run(QStringLiteral("dpkg-deb"),
                {QStringLiteral("--field"), m_package, QStringLiteral("Depends")}, &depends));
    QVERIFY2(depends.contains(package.toUtf8()), depends.constData());
}

void InstallTest::packagedProgramStarts()
{
    const QString root = m_root.filePath(QStringLiteral("unpacked"));
    QVERIFY(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), m_package, root}));
    startsFrom(QDir(root).filePath(QStringLiteral("usr")));
}

QTEST_MAIN(InstallTest)
#include "InstallTest.moc"
