#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

#include "MessageRecorder.h"
#include "data/ModelLibrary.h"

using namespace Globe;

namespace {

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
    void loadsTrianglesWithMaterialColours();
    void readsModelsFromResources();
    void facesWithoutNormalsGetFaceNormals();
    void aMissingModelIsLoggedOnceAndIsNothing_data();
    void aMissingModelIsLoggedOnceAndIsNothing();

private:
    ModelLibrary m_library;
};

void ModelLibraryTest::loadsTrianglesWithMaterialColours()
{
    QTemporaryDir folder;
    writeFile(folder.filePath("paint.mtl"), "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    writeFile(folder.filePath("quad.obj"), "mtllib paint.mtl\n"
                                           "v 0 0 0\nv 2 0 0\nv 2 0 -2\nv 0 0 -2\nv 0 3 0\n"
                                           "usemtl red\nf 1 2 3 4\n"
                                           "usemtl blue\nf 1 2 5\n");
    const auto mesh = m_library.mesh(folder.filePath("quad.obj"));
    QVERIFY(mesh);
    // The quad becomes two triangles, the triangle stays one.
    QCOMPARE(mesh->vertexCount(), 9);
    QCOMPARE(mesh->normals.size(), mesh->positions.size());
    QCOMPARE(mesh->colors.size(), mesh->positions.size());
    QCOMPARE(mesh->colors[0], 1.0f);
    QCOMPARE(mesh->colors[2], 0.0f);
    QCOMPARE(mesh->colors[8 * 3 + 2], 1.0f);
    QVERIFY(std::abs(mesh->boundingRadius - 3.0) < 1e-6);
    // Loaded once: the same mesh comes back.
    QCOMPARE(m_library.mesh(folder.filePath("quad.obj")), mesh);
    QVERIFY(std::abs(m_library.boundingRadius(folder.filePath("quad.obj")) - 3.0) < 1e-6);
}

void ModelLibraryTest::readsModelsFromResources()
{
    const auto mesh = m_library.mesh(":/models/wedge.obj");
    QVERIFY(mesh);
    QCOMPARE(mesh->vertexCount(), 3);
    // Its material comes from the resource folder as well.
    QCOMPARE(mesh->colors[1], 1.0f);
    QCOMPARE(mesh->colors[0], 0.0f);
}

void ModelLibraryTest::facesWithoutNormalsGetFaceNormals()
{
    QTemporaryDir folder;
    writeFile(folder.filePath("flat.obj"), "v 0 0 0\nv 1 0 0\nv 0 0 -1\nf 1 2 3\n");
    const auto mesh = m_library.mesh(folder.filePath("flat.obj"));
    QVERIFY(mesh);
    // Counter-clockwise seen from above: the normal points up.
    QCOMPARE(mesh->normals[1], 1.0f);
    // No material: a neutral grey.
    QCOMPARE(mesh->colors[0], mesh->colors[2]);
}

void ModelLibraryTest::aMissingModelIsLoggedOnceAndIsNothing_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("missing file") << QString();
    QTest::newRow("no triangles") << QString("v 0 0 0\nv 1 0 0\n");
}

void ModelLibraryTest::aMissingModelIsLoggedOnceAndIsNothing()
{
    QFETCH(QString, content);
    QTemporaryDir folder;
    const QString path = folder.filePath("model.obj");
    if (!content.isNull()) {
        writeFile(path, content.toUtf8());
    }
    std::shared_ptr<const ModelMesh> first;
    std::shared_ptr<const ModelMesh> second;
    double radius = -1.0;
    int warnings = 0;
    {
        MessageRecorder log;
        first = m_library.mesh(path);
        second = m_library.mesh(path);
        radius = m_library.boundingRadius(path);
        warnings = log.countInCategory(QtWarningMsg, "globe.data");
    }
    QVERIFY(!first);
    QVERIFY(!second);
    QCOMPARE(radius, 0.0);
    QCOMPARE(warnings, 1);
}

QTEST_MAIN(ModelLibraryTest)
#include "ModelLibraryTest.moc"
