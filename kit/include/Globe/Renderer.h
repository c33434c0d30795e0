#pragma once

#include <QObject>

#include "Globe/RendererSceneProperties.h"

namespace Globe {

class Graphic;
class Symbol;

/// Draws an overlay's graphics: the symbol for a graphic without one of its own, and the
/// rotations of 3D symbols from the graphic's attributes.
class Renderer : public QObject
{
    Q_OBJECT

public:
    RendererSceneProperties sceneProperties() const { return m_sceneProperties; }
    void setSceneProperties(const RendererSceneProperties &properties);

    /// The symbol a graphic without one of its own is drawn with; none by default.
    virtual Symbol *symbolFor(const Graphic *graphic) const;

    /// The angles the expressions give for a graphic, in degrees.
    double headingFor(const Graphic *graphic) const;
    double pitchFor(const Graphic *graphic) const;
    double rollFor(const Graphic *graphic) const;

    /// The attribute an expression names ("[heading]" names "heading"); empty when the
    /// expression is not of that form.
    static QString attributeNameOf(const QString &expression);

signals:
    void changed();

protected:
    using QObject::QObject;

private:
    double evaluate(const QString &expression, const Graphic *graphic) const;

    RendererSceneProperties m_sceneProperties;
};

} // namespace Globe
