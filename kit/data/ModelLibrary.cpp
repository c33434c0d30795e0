/*
 * Turns OBJ files into flat triangle lists in the background and keeps one result per path. mesh()
 * hands out a stored model or queues load(), which runs checkedLoad() and loadObj() on a pool
 * thread without holding a lock. The outcome is then filed under m_mutex, and the ready handler is
 * called under m_handlerMutex. A path moves one way, from m_loading to either m_meshes or
 * m_failed, so a failed model is not tried again by the same library.
 */
#include "data/ModelLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "data/DataLog.h"

namespace Globe {

namespace {

constexpr float kDefaultGrey = 0.7f;

/// Reads the MTL files an OBJ names through QFile, so resources work as well as files.
class QtMaterialReader : public tinyobj::MaterialReader
{
public:
    explicit QtMaterialReader(const QString &folder) : m_folder(folder) {}

    // Called back by the OBJ parser for a material file named in the model. The name is resolved
    // against the folder given at construction, and trimming removes stray blanks or a carriage
    // return that would make the file name wrong.
    bool operator()(const std::string &matId, std::vector<tinyobj::material_t> *materials,
                    std::map<std::string, int> *matMap, std::string *warn,
                    std::string *err) override
    {
        QFile file(m_folder + QLatin1Char('/') + QString::fromStdString(matId).trimmed());
        if (!file.open(QIODevice::ReadOnly)) {
            if (warn) {
                *warn += "material file " + matId + " not found\n";
            }
            // False with a warning does not stop the parse: the triangles still load and fall back
            // to grey.
            return false;
        }
        std::istringstream stream(file.readAll().toStdString());
        tinyobj::LoadMtl(matMap, materials, &stream, warn, err);
        return true;
    }

private:
    QString m_folder;
};

// Appends one face normal three times, once per corner, so that normals stay in step with
// positions. It is the cross product of the edges from a, so the winding decides its side:
// (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
void appendNormal(std::vector<float> *normals, const float *a, const float *b, const float *c)
{
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float &component : n) {
        // A triangle without area has length 0 and gets a zero normal, as dividing would fill the
        // list with NaN.
        component = length > 0.0f ? component / length : 0.0f;
    }
    for (int i = 0; i < 3; ++i) {
        normals->insert(normals->end(), n, n + 3);
    }
}

} // namespace

ModelLibrary::ModelLibrary()
{
    // Models are few; two at once keep a second one from waiting behind a large first.
    m_loaders.setMaxThreadCount(2);
}

// The handler goes first, so loads that finish during the wait no longer call into the owner. The
// wait must come before the members go, because queued loads use this object's maps and mutexes.
ModelLibrary::~ModelLibrary()
{
    setReadyHandler(nullptr);
    m_loaders.waitForDone();
}

// Takes the mutex that load() holds during the call, so this blocks until a running handler has
// returned. For the same reason a handler must not call this function: it would wait for itself.
void ModelLibrary::setReadyHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(m_handlerMutex);
    m_readyHandler = std::move(handler);
}

std::shared_ptr<const ModelMesh> ModelLibrary::mesh(const QString &localPath)
{
    // One lock spans the lookup and the queuing, so two threads asking for the same new path start
    // one load.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_meshes.constFind(localPath);
    if (found != m_meshes.constEnd()) {
        return found.value();
    }
    if (!m_failed.contains(localPath) && !m_loading.contains(localPath)) {
        m_loading.insert(localPath);
        // The path is captured by value, since the caller's string may be gone when a pool thread
        // gets to it.
        m_loaders.start([this, localPath]() { load(localPath); });
    }
    return nullptr;
}

double ModelLibrary::boundingRadius(const QString &localPath)
{
    // Asking for the radius starts the load just as asking for the mesh does.
    const std::shared_ptr<const ModelMesh> loaded = mesh(localPath);
    return loaded ? loaded->boundingRadius : 0.0;
}

void ModelLibrary::load(const QString &localPath)
{
    // Reading and parsing happen before the lock is taken, so mesh() does not wait for a parse on
    // another thread.
    std::shared_ptr<const ModelMesh> loaded = checkedLoad(localPath);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Leaving m_loading and entering a result set must be one locked step; in a gap between
        // them mesh() would queue the path again.
        m_loading.remove(localPath);
        if (loaded) {
            m_meshes.insert(localPath, std::move(loaded));
        } else {
            m_failed.insert(localPath);
        }
    }
    // The result is already filed and m_mutex released, so the handler can call mesh() and find
    // the model.
    std::lock_guard<std::mutex> lock(m_handlerMutex);
    if (m_readyHandler) {
        m_readyHandler();
    }
}

std::shared_ptr<const ModelMesh> ModelLibrary::checkedLoad(const QString &localPath)
{
    const QFileInfo file(localPath);
    // A device or a pipe may never end; what does not exist is reported by the reader.
    if (file.exists() && !file.isFile()) {
        if (m_failures.first(localPath, QStringLiteral("kind"))) {
            qCWarning(lcGlobeData)
                << "Model" << localPath << "is not a regular file; it is drawn as nothing";
        }
        return nullptr;
    }
    // A file of exactly 67,108,864 bytes still passes. A missing file has size 0 and goes on to
    // loadObj(), which logs it.
    if (file.size() > kMaxFileBytes) {
        if (m_failures.first(localPath, QStringLiteral("size"))) {
            qCWarning(lcGlobeData)
                << "Model" << localPath << "is" << file.size() << "bytes, more than the"
                << kMaxFileBytes << "bytes a model may have; it is drawn as nothing";
        }
        return nullptr;
    }
    // The parser refuses a model with coordinates that are not finite numbers.
    return loadObj(localPath);
}

// Works on local data alone and needs no lock. Null means a failure that load() records; lesser
// problems are collected and logged in one line while the model is kept.
std::shared_ptr<const ModelMesh> ModelLibrary::loadObj(const QString &localPath)
{
    QFile file(localPath);
    if (localPath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcGlobeData) << "Cannot read model" << localPath << ":"
                               << (localPath.isEmpty() ? QStringLiteral("no local path")
                                                       : file.errorString());
        return nullptr;
    }
    std::istringstream stream(file.readAll().toStdString());
    QtMaterialReader materialReader(QFileInfo(localPath).path());
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn;
    std::string err;
    // The last argument asks for triangulation, which the loop below relies on when it takes three
    // indices per face.
    const bool parsed =
        tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &stream, &materialReader, true);
    if (!parsed) {
        qCWarning(lcGlobeData) << "Cannot parse model" << localPath << ":"
                               << QString::fromStdString(err).trimmed();
        return nullptr;
    }
    // A material file missing, a material not in it, indices beyond the lists, colours that
    // are none: the model still loads, but not as its author made it, which one line says.
    QStringList problems;
    for (const QString &line : QString::fromStdString(warn).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            problems << line.trimmed();
        }
    }
    // A coordinate beyond float range reads as infinite: the model would have no size.
    const auto finite = [](const std::vector<tinyobj::real_t> &values) {
        return std::all_of(values.begin(), values.end(),
                           [](tinyobj::real_t v) { return std::isfinite(v); });
    };
    if (!finite(attrib.vertices) || !finite(attrib.normals)) {
        qCWarning(lcGlobeData) << "Cannot use model" << localPath
                               << ": it has coordinates beyond the range of floats";
        return nullptr;
    }
    int facesLeftOut = 0;
    bool coloursRefused = false;

    auto result = std::make_shared<ModelMesh>();
    // The parser's lists are flat, three floats per entry: 24 floats are 8 vertices, with valid
    // indices 0 to 7.
    const int vertexTotal = int(attrib.vertices.size() / 3);
    const int normalTotal = int(attrib.normals.size() / 3);
    for (const tinyobj::shape_t &shape : shapes) {
        const std::vector<tinyobj::index_t> &indices = shape.mesh.indices;
        // The bound skips an incomplete last triple: with 7 indices, faces 0 and 1 are read and
        // the seventh index is ignored.
        for (size_t face = 0; face * 3 + 2 < indices.size(); ++face) {
            float corners[3][3];
            bool complete = true;
            bool haveNormals = true;
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t index = indices[face * 3 + size_t(k)];
                if (index.vertex_index < 0 || index.vertex_index >= vertexTotal) {
                    complete = false;
                    break;
                }
                // One corner without a usable normal is enough to drop the file's normals for the
                // whole face; a computed one then serves all three corners.
                haveNormals =
                    haveNormals && index.normal_index >= 0 && index.normal_index < normalTotal;
                for (int c = 0; c < 3; ++c) {
                    corners[k][c] = attrib.vertices[size_t(index.vertex_index) * 3 + size_t(c)];
                }
            }
            if (!complete) {
                ++facesLeftOut;
                continue;
            }
            // Nothing is appended until all three corners are known to be valid, so each kept face
            // adds exactly nine floats to each of the three lists.
            for (int k = 0; k < 3; ++k) {
                result->positions.insert(result->positions.end(), corners[k], corners[k] + 3);
                if (haveNormals) {
                    const int n = indices[face * 3 + size_t(k)].normal_index;
                    result->normals.insert(result->normals.end(), attrib.normals.begin() + n * 3,
                                           attrib.normals.begin() + n * 3 + 3);
                }
            }
            if (!haveNormals) {
                appendNormal(&result->normals, corners[0], corners[1], corners[2]);
            }
            const int materialId =
                face < shape.mesh.material_ids.size() ? shape.mesh.material_ids[face] : -1;
            float color[3] = {kDefaultGrey, kDefaultGrey, kDefaultGrey};
            if (materialId >= 0 && materialId < int(materials.size())) {
                const tinyobj::real_t *diffuse = materials[size_t(materialId)].diffuse;
                // A NaN component fails both comparisons and is refused like a value out of range.
                if (std::all_of(diffuse, diffuse + 3,
                                [](tinyobj::real_t c) { return c >= 0.0f && c <= 1.0f; })) {
                    std::copy(diffuse, diffuse + 3, color);
                } else {
                    coloursRefused = true;
                }
            }
            for (int k = 0; k < 3; ++k) {
                result->colors.insert(result->colors.end(), color, color + 3);
            }
        }
    }
    if (facesLeftOut > 0) {
        problems << QStringLiteral("%1 faces name vertices it does not have and are left out")
                        .arg(facesLeftOut);
    }
    if (coloursRefused) {
        problems << QStringLiteral("diffuse colours outside 0..1 are drawn grey");
    }
    if (!problems.isEmpty()) {
        qCWarning(lcGlobeData).noquote()
            << "Model" << localPath << ":" << problems.join(QLatin1String("; "));
    }
    if (result->positions.empty()) {
        qCWarning(lcGlobeData) << "Model" << localPath << "holds no triangles";
        // A model whose faces were all left out ends here too, and so counts as failed.
        return nullptr;
    }
    for (size_t i = 0; i < result->positions.size(); i += 3) {
        // Doubles keep the squares finite even for coordinates near the float limit. The distance
        // is from the origin, not the model's centre: a farthest vertex at (3, 4, 0) gives 5.
        const double x = result->positions[i];
        const double y = result->positions[i + 1];
        const double z = result->positions[i + 2];
        result->boundingRadius = std::max(result->boundingRadius, std::sqrt(x * x + y * y + z * z));
    }
    return result;
}

} // namespace Globe
