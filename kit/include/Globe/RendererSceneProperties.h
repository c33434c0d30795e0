#pragma once

#include <QString>

namespace Globe {

/// Where a renderer reads a model's heading, pitch and roll: each an expression naming an
/// attribute in square brackets, "[heading]". A graphic without the attribute gets 0.
class RendererSceneProperties
{
public:
    QString headingExpression() const { return m_headingExpression; }
    QString pitchExpression() const { return m_pitchExpression; }
    QString rollExpression() const { return m_rollExpression; }
    void setHeadingExpression(const QString &expression) { m_headingExpression = expression; }
    void setPitchExpression(const QString &expression) { m_pitchExpression = expression; }
    void setRollExpression(const QString &expression) { m_rollExpression = expression; }

private:
    QString m_headingExpression;
    QString m_pitchExpression;
    QString m_rollExpression;
};

} // namespace Globe
