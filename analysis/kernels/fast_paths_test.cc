#include "analysis/kernels/fast_paths.h"

#include <gtest/gtest.h>

#include <iostream>

namespace analysis {
namespace {

#if defined(__x86_64__)
// AVX-512 as the widest objects are built for it (OpenCV's AVX512_SKX set), where they are
// built at all (with GCC).
bool ProcessorHasAvx512() {
#if defined(RECTANGULOS_AVX512)
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}
#endif

// The eight lanes run wherever the processor has AVX2, sixteen wherever it also has AVX-512,
// and nowhere else; four always.
TEST(CoarseAccumulator, VotesInEightOrSixteenLanesExactlyWhereTheProcessorHasThem) {
  EXPECT_EQ(LanesRun(CoarseLanes::kFour), CoarseLanes::kFour);
#if defined(__x86_64__)
  const bool avx2 = __builtin_cpu_supports("avx2");
  const bool avx512 = avx2 && ProcessorHasAvx512();
  const CoarseLanes wide = avx2 ? CoarseLanes::kEight : CoarseLanes::kFour;
  EXPECT_EQ(LanesRun(CoarseLanes::kEight), wide);
  EXPECT_EQ(LanesRun(CoarseLanes::kSixteen), avx512 ? CoarseLanes::kSixteen : wide);
  if (!avx2) std::cout << "No AVX2 here: the eight lanes are not tested.\n";
  if (!avx512) std::cout << "No AVX-512 here or in this build: the sixteen lanes are not tested.\n";
#endif
}

// The sixteen lanes run wherever the processor has AVX2, thirty-two wherever it also has
// AVX-512 (OpenCV's AVX512_SKX set), and nowhere else; eight always.
TEST(RowLanes, SixteenOrThirtyTwoRunExactlyWhereTheProcessorHasThem) {
  EXPECT_EQ(LanesRun(RowLanes::kEight), RowLanes::kEight);
#if defined(__x86_64__)
  const bool avx2 = __builtin_cpu_supports("avx2");
  const bool avx512 = avx2 && ProcessorHasAvx512();
  const RowLanes wide = avx2 ? RowLanes::kSixteen : RowLanes::kEight;
  EXPECT_EQ(LanesRun(RowLanes::kSixteen), wide);
  EXPECT_EQ(LanesRun(RowLanes::kThirtyTwo), avx512 ? RowLanes::kThirtyTwo : wide);
  if (!avx2) std::cout << "No AVX2 here: the sixteen lanes are not tested.\n";
  if (!avx512)
    std::cout << "No AVX-512 here or in this build: the thirty-two lanes are not tested.\n";
#endif
}

// Whether every entry point of wide differs from narrow's.
bool AllDiffer(const RowKernels& wide, const RowKernels& narrow) {
  return wide.derivative_rows != narrow.derivative_rows && wide.magnitudes != narrow.magnitudes &&
         wide.mark_row != narrow.mark_row && wide.edge_row != narrow.edge_row &&
         wide.sobel5_row != narrow.sobel5_row;
}

// The entry points handed out are the wide ones exactly where the wide lanes run, the widest
// exactly where those do.
TEST(FastPaths, HandsOutTheWideKernelsExactlyWhereTheyRun) {
  const bool wide = LanesRun(RowLanes::kSixteen) == RowLanes::kSixteen;
  const bool widest = LanesRun(RowLanes::kThirtyTwo) == RowLanes::kThirtyTwo;
  EXPECT_EQ(LanesRun(CoarseLanes::kEight) == CoarseLanes::kEight, wide);
  EXPECT_EQ(LanesRun(CoarseLanes::kSixteen) == CoarseLanes::kSixteen, widest);
  EXPECT_EQ(VoterFor(CoarseLanes::kEight) != VoterFor(CoarseLanes::kFour), wide);
  EXPECT_EQ(VoterFor(CoarseLanes::kSixteen) != VoterFor(CoarseLanes::kEight), widest);
  const RowKernels& narrow = RowKernelsFor(RowLanes::kEight);
  const RowKernels& sixteen = RowKernelsFor(RowLanes::kSixteen);
  const RowKernels& thirty_two = RowKernelsFor(RowLanes::kThirtyTwo);
  EXPECT_EQ(&sixteen != &narrow, wide);
  EXPECT_EQ(AllDiffer(sixteen, narrow), wide);
  EXPECT_EQ(&thirty_two != &sixteen, widest);
  EXPECT_EQ(AllDiffer(thirty_two, sixteen), widest);
}

}  // namespace
}  // namespace analysis
