#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

namespace Globe {

/// One GL texture holding many small pictures, packed in shelves, so that every
/// screen-facing symbol of a frame is drawn from one texture in one call. It starts small
/// (a large one costs a first frame milliseconds to clear) and grows while pictures do not
/// fit. Needs a current context for every call but `contains`, `rectOf` and `sizePx`.
class TextureAtlas
{
public:
    static constexpr int kFirstSizePx = 512;
    static constexpr int kMaxSizePx = 2048;

    ~TextureAtlas();

    /// Whether a picture of that size fits an empty atlas of the largest size.
    static bool canHold(const QSize &size);

    bool contains(const QString &key) const { return m_rects.contains(key); }
    QRect rectOf(const QString &key) const { return m_rects.value(key); }
    /// Packs and uploads a premultiplied RGBA picture; false when it does not fit any more.
    bool add(const QString &key, const QImage &image);
    /// Forgets every picture (the texture is refilled as pictures are added again).
    void clear();
    /// Doubles the side, forgetting every picture; false (and nothing changes) at the
    /// largest.
    bool grow();
    /// The side of the texture, which texture coordinates divide by.
    int sizePx() const { return m_sizePx; }
    unsigned textureId() const { return m_texture; }

private:
    void create();

    unsigned m_texture = 0;
    int m_sizePx = kFirstSizePx;
    QHash<QString, QRect> m_rects;
    int m_shelfTop = 0;
    int m_shelfHeight = 0;
    int m_cursorX = 0;
};

} // namespace Globe
