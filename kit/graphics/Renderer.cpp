#include "Globe/Renderer.h"

#include <cmath>

#include "Globe/Graphic.h"

namespace Globe {

void Renderer::setSceneProperties(const RendererSceneProperties &properties)
{
    m_sceneProperties = properties;
    emit changed();
}

Symbol *Renderer::symbolFor(const Graphic *graphic) const
{
    Q_UNUSED(graphic)
    return nullptr;
}

double Renderer::headingFor(const Graphic *graphic) const
{
    return evaluate(m_sceneProperties.headingExpression(), graphic);
}

double Renderer::pitchFor(const Graphic *graphic) const
{
    return evaluate(m_sceneProperties.pitchExpression(), graphic);
}

double Renderer::rollFor(const Graphic *graphic) const
{
    return evaluate(m_sceneProperties.rollExpression(), graphic);
}

QString Renderer::attributeNameOf(const QString &expression)
{
    const QString trimmed = expression.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('[')) ||
        !trimmed.endsWith(QLatin1Char(']'))) {
        return {};
    }
    const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']'))) {
        return {};
    }
    return name;
}

double Renderer::evaluate(const QString &expression, const Graphic *graphic) const
{
    if (!graphic) {
        return 0.0;
    }
    const QString name = attributeNameOf(expression);
    if (name.isEmpty()) {
        return 0.0;
    }
    bool ok = false;
    const double value = graphic->attributes()->attributeValue(name).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace Globe
