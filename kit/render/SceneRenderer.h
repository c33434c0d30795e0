#pragma once

#include <QQuickFramebufferObject>

namespace Globe {

/// Draws a SceneQuickView's scene into its framebuffer on the render thread. All it needs of
/// the view is copied in `synchronize`, while the GUI thread waits.
class SceneRenderer : public QQuickFramebufferObject::Renderer
{
public:
    SceneRenderer();
    ~SceneRenderer() override;

protected:
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void synchronize(QQuickFramebufferObject *item) override;
    void render() override;
};

} // namespace Globe
