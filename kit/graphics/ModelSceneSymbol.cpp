#include "Globe/ModelSceneSymbol.h"

#include "graphics/LocalPath.h"
#include "graphics/SymbolValues.h"

namespace Globe {

ModelSceneSymbol::ModelSceneSymbol(const QUrl &url, float scale, QObject *parent)
    : Symbol(Kind::Model, parent), m_url(url),
      m_scale(SymbolValues::lengthOrZero(*this, "scale", scale))
{
}

void ModelSceneSymbol::setScale(float scale)
{
    if (scale == m_scale || !SymbolValues::acceptLength(*this, "scale", scale)) {
        return;
    }
    m_scale = scale;
    emit changed();
}

QString ModelSceneSymbol::localPath() const
{
    return localPathOf(m_url);
}

} // namespace Globe
