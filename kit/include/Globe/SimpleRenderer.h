#pragma once

#include "Globe/Renderer.h"

namespace Globe {

/// A renderer with one symbol for every graphic without its own.
class SimpleRenderer : public Renderer
{
    Q_OBJECT

public:
    explicit SimpleRenderer(QObject *parent = nullptr);
    SimpleRenderer(Symbol *symbol, QObject *parent = nullptr);

    Symbol *symbol() const;
    void setSymbol(Symbol *symbol);

    Symbol *symbolFor(const Graphic *graphic) const override;

private:
    Symbol *m_symbol = nullptr;
    QMetaObject::Connection m_symbolChanged;
    QMetaObject::Connection m_symbolDestroyed;
};

} // namespace Globe
