#include "Globe/Symbol.h"

namespace Globe {

Symbol::Symbol(Kind kind, QObject *parent) : QObject(parent), m_kind(kind)
{
}

} // namespace Globe
