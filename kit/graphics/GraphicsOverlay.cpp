/*
 * Gathers graphics with the settings they share and merges their changes into one changed()
 * signal. Connections to the graphics follow the list model's row signals, so a graphic is watched
 * just while it is listed. The renderer is watched through two stored connections that are
 * replaced along with it.
 */
#include "Globe/GraphicsOverlay.h"

namespace Globe {

GraphicsOverlay::GraphicsOverlay(QObject *parent)
    : QObject(parent), m_graphics(new GraphicListModel(this))
{
    // The list refuses duplicates, so one connection per listed graphic is enough and a
    // removed graphic can drop all of its connections to this overlay.
    connect(m_graphics, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    connect(m_graphics->at(row), &Graphic::changed, this,
                            &GraphicsOverlay::changed);
                }
            });
    // Handled before the removal, while the row numbers still lead to the graphics that are
    // leaving.
    connect(m_graphics, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    const QVariant item = m_graphics->data(m_graphics->index(row));
                    // The null signal and slot match everything, but only between this graphic and
                    // this overlay; other listeners stay connected.
                    disconnect(item.value<QObject *>(), nullptr, this, nullptr);
                }
            });
    // Passes on changes of the list itself, beside those of the graphics in it.
    connect(m_graphics, &ObjectListModel::changed, this, &GraphicsOverlay::changed);
}

void GraphicsOverlay::setVisible(bool visible)
{
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    emit changed();
}

void GraphicsOverlay::setSceneProperties(const LayerSceneProperties &properties)
{
    // Surface placement alone decides whether anything changed.
    if (properties.surfacePlacement() == m_sceneProperties.surfacePlacement()) {
        return;
    }
    m_sceneProperties = properties;
    emit changed();
}

Renderer *GraphicsOverlay::renderer() const
{
    return m_renderer;
}

void GraphicsOverlay::setRenderer(Renderer *renderer)
{
    if (renderer == m_renderer) {
        return;
    }
    // Without this, the previous renderer would go on triggering changes, and its deletion would
    // clear the new renderer.
    disconnect(m_rendererChanged);
    disconnect(m_rendererDestroyed);
    m_renderer = renderer;
    if (m_renderer) {
        m_rendererChanged =
            connect(m_renderer, &Renderer::changed, this, &GraphicsOverlay::changed);
        m_rendererDestroyed = connect(m_renderer, &QObject::destroyed, this, [this] {
            // Clears the pointer first, so that whoever handles changed() sees an overlay without
            // a renderer.
            m_renderer = nullptr;
            emit changed();
        });
    }
    emit changed();
}

} // namespace Globe
