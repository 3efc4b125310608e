#include "text/spanish_decimal.h"

#include <gtest/gtest.h>

namespace {

TEST(OneDecimal, RoundsToTenthsWithADecimalComma) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0,0"},       {45.15, "45,2"}, {45.25, "45,3"},    {0.05, "0,1"},
               {29.999, "30,0"}, {33.25, "33,3"}, {1234.56, "1234,6"}};
  for (const auto& c : cases) EXPECT_EQ(OneDecimal(c.value), c.text) << c.value;
}

}  // namespace
