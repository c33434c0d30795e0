#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>

#include "data/LogOnce.h"
#include "data/ModelMesh.h"

namespace Globe {

/// Loads Wavefront OBJ models (with their MTL materials) once per path and keeps them, for
/// drawing and for picking. Paths are local files or ":/" resources, as
/// ModelSceneSymbol::localPath gives them. Models load on threads of their own, never on the
/// thread that asks: until one is ready it is nothing, as is a model that cannot be loaded,
/// is too large or is broken (logged once with its path). A view owns one and shares it with
/// its renderer. Safe to call from any thread.
class ModelLibrary
{
public:
    /// Larger model files are not read: parsing one would take seconds and gigabytes.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    ModelLibrary();
    /// Waits for loads in progress.
    ~ModelLibrary();

    /// Called on a loading thread after each model that has become ready (or failed), say to
    /// schedule a frame; null: none. Once this returns, the previous handler is not called.
    void setReadyHandler(std::function<void()> handler);
    /// The loaded model; null while it loads (the first call starts loading it) and when it
    /// cannot be loaded.
    std::shared_ptr<const ModelMesh> mesh(const QString &localPath);
    /// The model's bounding radius in model metres (multiply by the symbol's scale); 0 while
    /// it loads and when it cannot be loaded.
    double boundingRadius(const QString &localPath);

private:
    void load(const QString &localPath);
    std::shared_ptr<const ModelMesh> checkedLoad(const QString &localPath);
    static std::shared_ptr<const ModelMesh> loadObj(const QString &localPath);

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<const ModelMesh>> m_meshes;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
    LogOnce m_failures;
    std::mutex m_handlerMutex;
    std::function<void()> m_readyHandler;
    QThreadPool m_loaders;
};

} // namespace Globe
