#include "analysis/row_lanes.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The sixteen lanes run wherever the processor has AVX2, and nowhere else; eight always.
TEST(RowLanes, SixteenRunExactlyWhereTheProcessorHasAvx2) {
  EXPECT_EQ(LanesRun(RowLanes::kEight), RowLanes::kEight);
#if defined(__x86_64__)
  const bool avx2 = __builtin_cpu_supports("avx2");
  EXPECT_EQ(LanesRun(RowLanes::kSixteen), avx2 ? RowLanes::kSixteen : RowLanes::kEight);
  if (!avx2) std::cout << "No AVX2 here: the sixteen lanes are not tested.\n";
#endif
}

}  // namespace
