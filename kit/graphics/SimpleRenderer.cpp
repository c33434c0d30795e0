#include "Globe/SimpleRenderer.h"

#include "Globe/Symbol.h"

namespace Globe {

SimpleRenderer::SimpleRenderer(QObject *parent) : Renderer(parent)
{
}

SimpleRenderer::SimpleRenderer(Symbol *symbol, QObject *parent) : Renderer(parent)
{
    setSymbol(symbol);
}

Symbol *SimpleRenderer::symbol() const
{
    return m_symbol;
}

void SimpleRenderer::setSymbol(Symbol *symbol)
{
    if (symbol == m_symbol) {
        return;
    }
    disconnect(m_symbolChanged);
    disconnect(m_symbolDestroyed);
    m_symbol = symbol;
    if (m_symbol) {
        m_symbolChanged = connect(m_symbol, &Symbol::changed, this, &Renderer::changed);
        m_symbolDestroyed = connect(m_symbol, &QObject::destroyed, this, [this] {
            m_symbol = nullptr;
            emit changed();
        });
    }
    emit changed();
}

Symbol *SimpleRenderer::symbolFor(const Graphic *graphic) const
{
    Q_UNUSED(graphic)
    return m_symbol;
}

} // namespace Globe
