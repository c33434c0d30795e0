/*
 * Loads small OBJ and MTL models through ModelLibrary and checks the meshes and the warnings that
 * result. Loading is asynchronous: the first mesh() call starts it and returns null, the ready
 * handler runs when it ends, and a later mesh() call returns the result. init() gives each test a
 * new library whose handler counts in m_ready, and loaded() waits for that count to rise. A test
 * that sets its own handler therefore has to do its own waiting.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>

#include "MessageRecorder.h"
#include "data/ModelLibrary.h"

using namespace Globe;

namespace {

// The file is closed on return, so a load started afterwards finds the whole content. A failed
// QVERIFY leaves only this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class ModelLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsOffTheAskingThreadAndSaysWhenReady();
    void loadsTrianglesWithMaterialColours();
    void readsModelsFromResources();
    void facesWithoutNormalsGetFaceNormals();
    void aMissingModelIsLoggedOnceAndIsNothing_data();
    void aMissingModelIsLoggedOnceAndIsNothing();
    void hostileModelsAreLoggedOnce_data();
    void hostileModelsAreLoggedOnce();

private:
    /// The model once its load has ended; null when it cannot be loaded.
    std::shared_ptr<const ModelMesh> loaded(const QString &path);

    std::unique_ptr<ModelLibrary> m_library;
    // Atomic because the ready handler raises it on another thread while the test thread polls it.
    std::atomic<int> m_ready{0};
};

void ModelLibraryTest::init()
{
    m_ready = 0;
    // A new library for each test, so no mesh or failure remembered from an earlier one can change
    // how often something is loaded or logged.
    m_library = std::make_unique<ModelLibrary>();
    m_library->setReadyHandler([this]() { ++m_ready; });
}

void ModelLibraryTest::cleanup()
{
    m_library.reset();
}

std::shared_ptr<const ModelMesh> ModelLibraryTest::loaded(const QString &path)
{
    // Read before asking: a load that ends between mesh() and the wait then still counts as a
    // rise. Read afterwards, it would be missed and the wait would run to its timeout.
    const int before = m_ready;
    std::shared_ptr<const ModelMesh> mesh = m_library->mesh(path);
    // A model already loaded returns without waiting. Otherwise qWaitFor gives up after its
    // default of five seconds and the result stays null.
    if (!mesh && QTest::qWaitFor([&]() { return m_ready > before; })) {
        mesh = m_library->mesh(path);
    }
    return mesh;
}

void ModelLibraryTest::loadsOffTheAskingThreadAndSaysWhenReady()
{
    QTemporaryDir folder;
    writeFile(folder.filePath("flat.obj"), "v 0 0 0\nv 1 0 0\nv 0 0 -1\nf 1 2 3\n");
    std::atomic<QThread *> readyOn{nullptr};
    // Takes the place of the counting handler from init(), so loaded() cannot be used in this
    // test.
    m_library->setReadyHandler([&readyOn]() { readyOn = QThread::currentThread(); });
    // Asking starts the load and answers at once, with nothing yet.
    QVERIFY(!m_library->mesh(folder.filePath("flat.obj")));
    // A radius of 0 also stands for a model that failed, so it does not tell a pending load from a
    // failed one.
    QCOMPARE(m_library->boundingRadius(folder.filePath("flat.obj")), 0.0);
    QTRY_VERIFY(readyOn.load());
    QVERIFY(readyOn.load() != QThread::currentThread());
    QVERIFY(m_library->mesh(folder.filePath("flat.obj")));
}

void ModelLibraryTest::loadsTrianglesWithMaterialColours()
{
    QTemporaryDir folder;
    writeFile(folder.filePath("paint.mtl"), "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    // The last vertex, 3 above the origin, is the farthest; the quad's far corner is only sqrt(8),
    // about 2.83, away. The radius of 3 expected below is thus measured from the origin.
    writeFile(folder.filePath("quad.obj"), "mtllib paint.mtl\n"
                                           "v 0 0 0\nv 2 0 0\nv 2 0 -2\nv 0 0 -2\nv 0 3 0\n"
                                           "usemtl red\nf 1 2 3 4\n"
                                           "usemtl blue\nf 1 2 5\n");
    const auto mesh = loaded(folder.filePath("quad.obj"));
    QVERIFY(mesh);
    // The quad becomes two triangles, the triangle stays one.
    QCOMPARE(mesh->vertexCount(), 9);
    QCOMPARE(mesh->normals.size(), mesh->positions.size());
    QCOMPARE(mesh->colors.size(), mesh->positions.size());
    // Colours are three floats a vertex, in the order of the faces. Vertex 0 belongs to the red
    // quad; vertex 8 is the last of the blue triangle, and 8 * 3 + 2 = 26 is its blue channel.
    QCOMPARE(mesh->colors[0], 1.0f);
    QCOMPARE(mesh->colors[2], 0.0f);
    QCOMPARE(mesh->colors[8 * 3 + 2], 1.0f);
    QVERIFY(std::abs(mesh->boundingRadius - 3.0) < 1e-6);
    // Loaded once: the same mesh comes back.
    QCOMPARE(loaded(folder.filePath("quad.obj")), mesh);
    QVERIFY(std::abs(m_library->boundingRadius(folder.filePath("quad.obj")) - 3.0) < 1e-6);
}

void ModelLibraryTest::readsModelsFromResources()
{
    const auto mesh = loaded(":/models/wedge.obj");
    QVERIFY(mesh);
    QCOMPARE(mesh->vertexCount(), 3);
    // Its material comes from the resource folder as well.
    QCOMPARE(mesh->colors[1], 1.0f);
    // Full green without red cannot be the grey used when there is no material, so the material
    // file must have been found.
    QCOMPARE(mesh->colors[0], 0.0f);
}

void ModelLibraryTest::facesWithoutNormalsGetFaceNormals()
{
    QTemporaryDir folder;
    writeFile(folder.filePath("flat.obj"), "v 0 0 0\nv 1 0 0\nv 0 0 -1\nf 1 2 3\n");
    const auto mesh = loaded(folder.filePath("flat.obj"));
    // The edges from the first vertex are (1, 0, 0) and (0, 0, -1); their cross product is (0, 1,
    // 0), so index 1, the y component, is 1.
    QVERIFY(mesh);
    // Counter-clockwise seen from above: the normal points up.
    QCOMPARE(mesh->normals[1], 1.0f);
    // No material: a neutral grey.
    QCOMPARE(mesh->colors[0], mesh->colors[2]);
}

void ModelLibraryTest::aMissingModelIsLoggedOnceAndIsNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("fileBytes");
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 0 -1\nf 1 2 3\n";
    // An empty path stands for a file in the test's temporary folder, null content for a file that
    // is never written, and 0 bytes for no padding.
    QTest::newRow("missing file") << QString() << QByteArray() << qint64(0);
    QTest::newRow("no triangles") << QString() << QByteArray("v 0 0 0\nv 1 0 0\n") << qint64(0);
    // Beyond float range: parsed as infinity.
    QTest::newRow("vertex beyond float range")
        << QString() << QByteArray("v 0 0 0\nv 1 0 0\nv 0 1e39 0\nf 1 2 3\n") << qint64(0);
    QTest::newRow("vertex below float range")
        << QString() << QByteArray("v 0 0 0\nv -1e39 0 0\nv 0 1 0\nf 1 2 3\n") << qint64(0);
    // A valid triangle, padded (sparsely, so quickly) past the size limit.
    QTest::newRow("file above the size limit")
        << QString() << triangle << ModelLibrary::kMaxFileBytes + 1;
    // Read, it would never end.
    QTest::newRow("a device") << QStringLiteral("/dev/zero") << QByteArray() << qint64(0);
}

void ModelLibraryTest::aMissingModelIsLoggedOnceAndIsNothing()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QFETCH(qint64, fileBytes);
    QTemporaryDir folder;
    if (path.isEmpty()) {
        path = folder.filePath("model.obj");
    }
    if (!content.isNull()) {
        writeFile(path, content);
    }
    if (fileBytes > 0) {
        // One byte over kMaxFileBytes, the smallest size that has to be refused. The triangle at
        // the start is valid, so only the size can be the reason.
        QVERIFY(QFile::resize(path, fileBytes));
    }
    std::shared_ptr<const ModelMesh> first;
    std::shared_ptr<const ModelMesh> second;
    // Starts at a value no model has, so the 0 checked below must come from boundingRadius().
    double radius = -1.0;
    int warnings = 0;
    {
        MessageRecorder log;
        first = loaded(path);
        // Asks again after the failure: the answer has to stay null without adding a second
        // warning.
        second = m_library->mesh(path);
        radius = m_library->boundingRadius(path);
        warnings = log.countInCategory(QtWarningMsg, "globe.data");
    }
    QVERIFY(!first);
    QVERIFY(!second);
    QCOMPARE(radius, 0.0);
    QCOMPARE(warnings, 1);
}

void ModelLibraryTest::hostileModelsAreLoggedOnce_data()
{
    QTest::addColumn<QString>("obj");
    QTest::addColumn<QString>("mtl");
    QTest::addColumn<bool>("loads");
    // Text that the one warning has to contain, so that the row fails if the model is faulted for
    // some other reason.
    QTest::addColumn<QString>("said");
    const QString triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // 1e39 is beyond float range: it reads as infinity and the model would have no size.
    QTest::newRow("normal beyond float range") << triangle + "vn 0 -1e39 0\nf 1//1 2//1 3//1\n"
                                               << QString() << false << "range of floats";
    // Trouble with materials costs only the colour: in this row and the next two the mesh still
    // has to load.
    QTest::newRow("material file missing")
        << "mtllib paint.mtl\n" + triangle + "usemtl red\nf 1 2 3\n"
        << QString() << true << "paint.mtl";
    QTest::newRow("material not in its file")
        << "mtllib paint.mtl\n" + triangle + "usemtl red\nf 1 2 3\n"
        << "newmtl blue\nKd 0 0 1\n"
        << true << "red";
    QTest::newRow("colour beyond float range")
        << "mtllib paint.mtl\n" + triangle + "usemtl red\nf 1 2 3\n"
        << "newmtl red\nKd 1e39 0 0\n"
        << true << "drawn grey";
    QTest::newRow("vertex index beyond the list") << triangle + "f 1 2 3\nf 1 2 9\n"
                                                  << QString() << true << "1 faces";
    // Negative OBJ indices count back from the latest vertex, so with three vertices -1 to -3 are
    // valid and -9 falls before the first.
    QTest::newRow("vertex index before the list") << triangle + "f 1 2 3\nf 1 2 -9\n"
                                                  << QString() << true << "1 faces";
    QTest::newRow("normal index beyond the list") << triangle + "vn 0 0 1\nf 1//1 2//1 3//5\n"
                                                  << QString() << true << "normal";
}

void ModelLibraryTest::hostileModelsAreLoggedOnce()
{
    QFETCH(QString, obj);
    QFETCH(QString, mtl);
    QFETCH(bool, loads);
    QFETCH(QString, said);
    QTemporaryDir folder;
    const QString path = folder.filePath("model.obj");
    writeFile(path, obj.toUtf8());
    // A null string leaves paint.mtl unwritten, which makes the row for the missing material file.
    if (!mtl.isNull()) {
        writeFile(folder.filePath("paint.mtl"), mtl.toUtf8());
    }
    MessageRecorder log;
    const auto mesh = loaded(path);
    m_library->mesh(path);
    QCOMPARE(bool(mesh), loads);
    // Taken together, the three counts of 1 say that there is a single warning and that it names
    // both the cause and the model's path.
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.data"), 1);
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.data", said), 1);
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.data", path), 1);
    // Rows that load despite a fault must not let it through: 1e39 reads as infinity, which would
    // fail the colour range here.
    if (mesh) {
        for (float value : mesh->positions) {
            QVERIFY(std::isfinite(value));
        }
        for (float value : mesh->colors) {
            QVERIFY(value >= 0.0f && value <= 1.0f);
        }
    }
}

QTEST_MAIN(ModelLibraryTest)
#include "ModelLibraryTest.moc"
