#pragma once

#include <QtGlobal>

#include <limits>

namespace Globe {

/// GL takes a buffer's size in bytes as an int (QOpenGLBuffer::allocate, glDrawArrays'
/// count), so a buffer of more than 2 GB cannot be made: about 7.4 million line segments.
namespace GlBufferSize {

constexpr qint64 kMaxBytes = std::numeric_limits<int>::max();

/// Whether `count` elements of `elementBytes` bytes each fit one buffer; checked without
/// forming the product, which could itself overflow.
constexpr bool fits(qint64 count, qint64 elementBytes)
{
    return count >= 0 && elementBytes > 0 && count <= kMaxBytes / elementBytes;
}

} // namespace GlBufferSize

} // namespace Globe
