#pragma once

#include <QUrl>

#include "Globe/Symbol.h"

namespace Globe {

/// A 3D model (Wavefront OBJ with its MTL) placed at a point, `scale` times its own size
/// (its units are metres), turned by the renderer's heading, pitch and roll. The model's +Y
/// is up, -Z its nose; heading 0 points the nose north. `url` may be a file: URL, a qrc:
/// URL or a plain local path (a Windows drive letter parsed as a scheme included).
class ModelSceneSymbol : public Symbol
{
    Q_OBJECT

public:
    ModelSceneSymbol(const QUrl &url, float scale, QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    float scale() const { return m_scale; }
    void setScale(float scale);

    /// The local file (or ":/" resource) path that `url` names; empty when it names none.
    QString localPath() const;

private:
    QUrl m_url;
    float m_scale;
};

} // namespace Globe
