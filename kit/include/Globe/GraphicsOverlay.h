#pragma once

#include <QObject>

#include "Globe/GraphicListModel.h"
#include "Globe/LayerSceneProperties.h"
#include "Globe/Renderer.h"

namespace Globe {

/// A layer of graphics drawn over the scene. `changed` follows any change of its contents,
/// its graphics, visibility, placement or renderer.
class GraphicsOverlay : public QObject
{
    Q_OBJECT

public:
    explicit GraphicsOverlay(QObject *parent = nullptr);

    GraphicListModel *graphics() const { return m_graphics; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    LayerSceneProperties sceneProperties() const { return m_sceneProperties; }
    void setSceneProperties(const LayerSceneProperties &properties);

    /// Not owned; none by default.
    Renderer *renderer() const;
    void setRenderer(Renderer *renderer);

signals:
    void changed();

private:
    GraphicListModel *m_graphics;
    bool m_visible = true;
    LayerSceneProperties m_sceneProperties;
    Renderer *m_renderer = nullptr;
    QMetaObject::Connection m_rendererChanged;
    QMetaObject::Connection m_rendererDestroyed;
};

} // namespace Globe
