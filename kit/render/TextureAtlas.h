#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

namespace Globe {

/// One GL texture holding many small pictures, packed in shelves, so that every
/// screen-facing symbol of a frame is drawn from one texture in one call. Needs a current
/// context for every call but `contains` and `rectOf`.
class TextureAtlas
{
public:
    static constexpr int kSizePx = 2048;

    ~TextureAtlas();

    /// Whether a picture of that size fits an empty atlas.
    static bool canHold(const QSize &size);

    bool contains(const QString &key) const { return m_rects.contains(key); }
    QRect rectOf(const QString &key) const { return m_rects.value(key); }
    /// Packs and uploads a premultiplied RGBA picture; false when it does not fit any more.
    bool add(const QString &key, const QImage &image);
    /// Forgets every picture (the texture is refilled as pictures are added again).
    void clear();
    unsigned textureId() const { return m_texture; }

private:
    void create();

    unsigned m_texture = 0;
    QHash<QString, QRect> m_rects;
    int m_shelfTop = 0;
    int m_shelfHeight = 0;
    int m_cursorX = 0;
};

} // namespace Globe
