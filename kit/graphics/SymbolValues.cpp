/*
 * Checks each number with one shared test that logs a refusal, so callers need only act on the
 * returned bool or value.
 */
#include "graphics/SymbolValues.h"

#include <cmath>

#include "Globe/Symbol.h"
#include "graphics/GraphicsLog.h"

namespace Globe {

namespace {

bool accept(const Symbol &symbol, const char *property, float value, bool mayBeNegative)
{
    if (std::isfinite(value) && (mayBeNegative || value >= 0.0f)) {
        return true;
    }
    // The class name is cut after its last "::", so Globe::TextSymbol is logged as TextSymbol.
    qCWarning(lcGlobeGraphics).noquote()
        << QStringLiteral("%1: refused %2 %3: it must be a finite number%4")
               .arg(QString::fromLatin1(symbol.metaObject()->className())
                        .section(QLatin1String("::"), -1),
                    QString::fromLatin1(property), QString::number(double(value)),
                    mayBeNegative ? QString() : QStringLiteral(" of at least 0"));
    return false;
}

} // namespace

namespace SymbolValues {

bool acceptLength(const Symbol &symbol, const char *property, float value)
{
    return accept(symbol, property, value, false);
}

bool acceptOffset(const Symbol &symbol, const char *property, float value)
{
    return accept(symbol, property, value, true);
}

// Suits constructors, which have no earlier value to keep: a size of -3 or NaN becomes 0, whereas
// a setter using acceptLength can leave its old value in place.
float lengthOrZero(const Symbol &symbol, const char *property, float value)
{
    return acceptLength(symbol, property, value) ? value : 0.0f;
}

} // namespace SymbolValues

} // namespace Globe
