#pragma once

#include <QOpenGLShaderProgram>

#include <memory>

namespace Globe {

/// Builds the kit's shader programs for the current context: the same sources run under
/// "#version 330 core" in a core-profile context and "#version 130" in a compatibility one.
class ShaderProgram
{
public:
    /// The linked program, or null (logged) when it does not compile. `attributes` lists the
    /// vertex inputs in the order of their locations 0, 1, 2...
    static std::unique_ptr<QOpenGLShaderProgram>
    build(const char *name, const char *vertexBody, const char *fragmentBody,
          std::initializer_list<const char *> attributes);
};

} // namespace Globe
