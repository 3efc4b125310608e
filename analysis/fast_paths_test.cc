#include "analysis/fast_paths.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The eight lanes run wherever the processor has AVX2, sixteen wherever it also has AVX-512
// with its 16-bit integer instructions, and nowhere else; four always.
TEST(CoarseAccumulator, VotesInEightOrSixteenLanesExactlyWhereTheProcessorHasThem) {
  EXPECT_EQ(LanesRun(CoarseLanes::kFour), CoarseLanes::kFour);
#if defined(__x86_64__)
  const bool avx2 = __builtin_cpu_supports("avx2");
  const bool avx512 =
      avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  const CoarseLanes wide = avx2 ? CoarseLanes::kEight : CoarseLanes::kFour;
  EXPECT_EQ(LanesRun(CoarseLanes::kEight), wide);
  EXPECT_EQ(LanesRun(CoarseLanes::kSixteen), avx512 ? CoarseLanes::kSixteen : wide);
  if (!avx2) std::cout << "No AVX2 here: the eight lanes are not tested.\n";
  if (!avx512) std::cout << "No AVX-512 here: the sixteen lanes are not tested.\n";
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
  const bool widest = LanesRun(CoarseLanes::kSixteen) == CoarseLanes::kSixteen;
  EXPECT_EQ(VoterFor(CoarseLanes::kSixteen) != VoterFor(CoarseLanes::kEight), widest);
  const RowKernels& narrow = RowKernelsFor(RowLanes::kEight);
  const RowKernels& asked = RowKernelsFor(RowLanes::kSixteen);
  EXPECT_EQ(&asked != &narrow, wide);
  EXPECT_EQ(asked.derivative_rows != narrow.derivative_rows, wide);
  EXPECT_EQ(asked.magnitudes != narrow.magnitudes, wide);
  EXPECT_EQ(asked.mark_row != narrow.mark_row, wide);
  EXPECT_EQ(asked.edge_row != narrow.edge_row, wide);
}

}  // namespace
