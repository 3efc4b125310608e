#include "text/spanish_decimal.h"

#include <cmath>

std::string OneDecimal(double value) {
  const long long tenths = std::llround(value * 10);
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}
