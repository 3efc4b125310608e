#include "analysis/fast_paths.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The eight lanes run wherever the processor has AVX2, and nowhere else; four always.
TEST(CoarseAccumulator, VotesInEightLanesExactlyWhereTheProcessorHasAvx2) {
  EXPECT_EQ(LanesRun(CoarseLanes::kFour), CoarseLanes::kFour);
#if defined(__x86_64__)
  const bool avx2 = __builtin_cpu_supports("avx2");
  EXPECT_EQ(LanesRun(CoarseLanes::kEight), avx2 ? CoarseLanes::kEight : CoarseLanes::kFour);
  if (!avx2) std::cout << "No AVX2 here: the eight lanes are not tested.\n";
#endif
}

// The sixteen lanes run wherever the processor has AVX2, and nowhere else; eight always.
TEST(RowLanes, SixteenRunExactlyWhereTheProcessorHasAvx2) {
  EXPECT_EQ(LanesRun(RowLanes::kEight), RowLanes::kEight);
#if defined(__x86_64__)
  const bool avx2 = __builtin_cpu_supports("avx2");
  EXPECT_EQ(LanesRun(RowLanes::kSixteen), avx2 ? RowLanes::kSixteen : RowLanes::kEight);
  if (!avx2) std::cout << "No AVX2 here: the sixteen lanes are not tested.\n";
#endif
}

// The entry points handed out are the wide ones exactly where the wide lanes run.
TEST(FastPaths, HandsOutTheWideKernelsExactlyWhereTheyRun) {
  const bool wide = LanesRun(RowLanes::kSixteen) == RowLanes::kSixteen;
  EXPECT_EQ(LanesRun(CoarseLanes::kEight) == CoarseLanes::kEight, wide);
  EXPECT_EQ(VoterFor(CoarseLanes::kEight) != VoterFor(CoarseLanes::kFour), wide);
  const RowKernels& narrow = RowKernelsFor(RowLanes::kEight);
  const RowKernels& asked = RowKernelsFor(RowLanes::kSixteen);
  EXPECT_EQ(&asked != &narrow, wide);
  EXPECT_EQ(asked.derivative_rows != narrow.derivative_rows, wide);
  EXPECT_EQ(asked.magnitudes != narrow.magnitudes, wide);
  EXPECT_EQ(asked.mark_row != narrow.mark_row, wide);
  EXPECT_EQ(asked.edge_row != narrow.edge_row, wide);
}

}  // namespace
