/*
 * Compiles and links a pair of shader bodies for the current OpenGL context, adding the version
 * line and the fragment output that the bodies leave out. A failure is logged and gives null, so
 * callers must check the result.
 */
#include "render/ShaderProgram.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "render/RenderLog.h"

namespace Globe {

std::unique_ptr<QOpenGLShaderProgram>
ShaderProgram::build(const char *name, const char *vertexBody, const char *fragmentBody,
                     std::initializer_list<const char *> attributes)
{
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    const bool core = context && context->format().profile() == QSurfaceFormat::CoreProfile;
    const QByteArray header =
        core ? QByteArrayLiteral("#version 330 core\n") : QByteArrayLiteral("#version 130\n");
    auto program = std::make_unique<QOpenGLShaderProgram>();
    // Cacheable: where the driver can, the linked program is kept on disk by Qt and later
    // starts load it instead of compiling again.
    const bool compiled =
        program->addCacheableShaderFromSourceCode(QOpenGLShader::Vertex, header + vertexBody) &&
        program->addCacheableShaderFromSourceCode(QOpenGLShader::Fragment,
                                                  header + "out vec4 fragColor;\n" + fragmentBody);
    // Bound locations take effect at linking, so this comes before link(). The list {"aPosition",
    // "aDirection"} gives locations 0 and 1, the numbers the caller then uses to set up its vertex
    // buffer.
    int location = 0;
    for (const char *attribute : attributes) {
        program->bindAttributeLocation(attribute, location++);
    }
    if (!compiled || !program->link()) {
        qCWarning(lcGlobeRender) << "Shader" << name << "does not build:" << program->log();
        return nullptr;
    }
    return program;
}

} // namespace Globe
