#include "analysis/kernels/fast_paths.h"

#include "analysis/kernels/canny_lanes.h"
#include "analysis/kernels/multiscale_coarse_lanes.h"
#include "analysis/kernels/smoothed_derivative_lanes.h"
#include "analysis/kernels/sobel5_lanes.h"

namespace analysis {
namespace {

// The kernels of 128-bit registers, built for any processor.
constexpr SinusoidVoter kNarrowVoter = coarse_lanes::VoteSinusoids<4>;
constexpr RowKernels kNarrowRows{
    derivative_lanes::Rows<cv::v_uint16::nlanes>, canny_lanes::Magnitudes<cv::v_int16::nlanes>,
    canny_lanes::MarkRow<cv::v_int16::nlanes>, canny_lanes::EdgeRow<cv::v_int16::nlanes>,
    sobel5_lanes::Row<cv::v_int16::nlanes>};

// The AVX2 objects' entry points, where the program is built for amd64 (and so has them), and
// the AVX-512 ones where it is also built with GCC.
#if defined(RECTANGULOS_AVX2)
bool ProcessorHasAvx2() { return __builtin_cpu_supports("avx2"); }
constexpr SinusoidVoter kWideVoter = VoteSinusoidsInEightLanes;
constexpr RowKernels kWideRows{SmoothedDerivativeRowsInSixteenLanes, MagnitudesInSixteenLanes,
                               MarkRowInSixteenLanes, EdgeRowInSixteenLanes,
                               Sobel5RowInSixteenLanes};
#else
bool ProcessorHasAvx2() { return false; }  // None built: the wide kernels are never chosen.
constexpr SinusoidVoter kWideVoter = kNarrowVoter;
constexpr RowKernels kWideRows = kNarrowRows;
#endif
#if defined(RECTANGULOS_AVX512)
// The instructions the AVX-512 objects are built with (OpenCV's AVX512_SKX set).
bool ProcessorHasAvx512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512vl");
}
constexpr SinusoidVoter kWidestVoter = VoteSinusoidsInSixteenLanes;
constexpr RowKernels kWidestRows{SmoothedDerivativeRowsInThirtyTwoLanes, MagnitudesInThirtyTwoLanes,
                                 MarkRowInThirtyTwoLanes, EdgeRowInThirtyTwoLanes,
                                 Sobel5RowInThirtyTwoLanes};
#else
bool ProcessorHasAvx512() { return false; }  // None built: the widest kernels are never chosen.
constexpr SinusoidVoter kWidestVoter = kWideVoter;
constexpr RowKernels kWidestRows = kWideRows;
#endif

// Whether the wide kernels may run, and the widest: looked up once.
bool WideRun() {
  static const bool wide = ProcessorHasAvx2();
  return wide;
}
bool WidestRun() {
  static const bool widest = WideRun() && ProcessorHasAvx512();
  return widest;
}

}  // namespace

CoarseLanes LanesRun(CoarseLanes lanes) {
  if (lanes == CoarseLanes::kSixteen && WidestRun()) return CoarseLanes::kSixteen;
  if (lanes != CoarseLanes::kFour && WideRun()) return CoarseLanes::kEight;
  return CoarseLanes::kFour;
}

RowLanes LanesRun(RowLanes lanes) {
  if (lanes == RowLanes::kThirtyTwo && WidestRun()) return RowLanes::kThirtyTwo;
  if (lanes != RowLanes::kEight && WideRun()) return RowLanes::kSixteen;
  return RowLanes::kEight;
}

SinusoidVoter VoterFor(CoarseLanes lanes) {
  switch (LanesRun(lanes)) {
    case CoarseLanes::kSixteen:
      return kWidestVoter;
    case CoarseLanes::kEight:
      return kWideVoter;
    case CoarseLanes::kFour:
      break;
  }
  return kNarrowVoter;
}

const RowKernels& RowKernelsFor(RowLanes lanes) {
  switch (LanesRun(lanes)) {
    case RowLanes::kThirtyTwo:
      return kWidestRows;
    case RowLanes::kSixteen:
      return kWideRows;
    case RowLanes::kEight:
      break;
  }
  return kNarrowRows;
}

}  // namespace analysis
