#pragma once

namespace Globe {

class Symbol;

/// The checks of the numbers a symbol is given, where they enter (constructors and setters):
/// a value that is not a number, infinite or (for lengths) negative is refused with one
/// warning naming the symbol's class, the property and the value, so that nothing downstream
/// converts it to pixels.
namespace SymbolValues {

/// A size, width or scale: finite and at least 0.
bool acceptLength(const Symbol &symbol, const char *property, float value);
/// An offset: finite.
bool acceptOffset(const Symbol &symbol, const char *property, float value);
/// `value` when it is a usable length, else (after the warning) 0.
float lengthOrZero(const Symbol &symbol, const char *property, float value);

} // namespace SymbolValues

} // namespace Globe
