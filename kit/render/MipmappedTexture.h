#pragma once

#include <QImage>
#include <QOpenGLTexture>

#include <memory>

namespace Globe {

/// A 2D texture with its whole mipmap chain, the smaller levels made on the CPU.
///
/// Under a software rasterizer the driver makes mipmaps by drawing, and the first time it does
/// so it compiles the shaders for that: about 100 ms, paid in the frame that uploads the
/// picture. Box-filtering the levels here costs a few milliseconds for a 2700x1350 picture.
class MipmappedTexture
{
public:
    /// Needs a current OpenGL context. Filters: trilinear when minified, linear when magnified.
    static std::unique_ptr<QOpenGLTexture> create(const QImage &image);
};

} // namespace Globe
