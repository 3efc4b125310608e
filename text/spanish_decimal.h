// Numbers as the programs show them to their Spanish readers: one decimal, with a decimal
// comma. Pure functions, any thread.
#ifndef TEXT_SPANISH_DECIMAL_H_
#define TEXT_SPANISH_DECIMAL_H_

#include <string>

/// value (at least 0) rounded to one decimal, halves away from zero, with a decimal comma:
/// "45,2".
std::string OneDecimal(double value);

#endif  // TEXT_SPANISH_DECIMAL_H_
