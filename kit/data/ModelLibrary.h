#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>

#include "data/ModelMesh.h"

namespace Globe {

/// Loads Wavefront OBJ models (with their MTL materials) once per path and keeps them, for
/// drawing and for picking. Paths are local files or ":/" resources, as
/// ModelSceneSymbol::localPath gives them. A model that cannot be loaded is logged once with
/// its path and is then nothing (null mesh, radius 0). A view owns one and shares it with its
/// renderer. Safe to call from any thread.
class ModelLibrary
{
public:
    /// The loaded model; null when it cannot be loaded.
    std::shared_ptr<const ModelMesh> mesh(const QString &localPath);
    /// The model's bounding radius in model metres (multiply by the symbol's scale); 0 when
    /// it cannot be loaded.
    double boundingRadius(const QString &localPath);

private:
    static std::shared_ptr<const ModelMesh> loadObj(const QString &localPath);

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<const ModelMesh>> m_meshes;
    QSet<QString> m_failed;
};

} // namespace Globe
