#include "analysis/fast_paths.h"

#include "analysis/canny_lanes.h"
#include "analysis/multiscale_coarse_lanes.h"
#include "analysis/smoothed_derivative_lanes.h"

namespace {

// The kernels of 128-bit registers, built for any processor.
constexpr SinusoidVoter kNarrowVoter = coarse_lanes::VoteSinusoids<4>;
constexpr RowKernels kNarrowRows{
    derivative_lanes::Rows<cv::v_uint16::nlanes>, canny_lanes::Magnitudes<cv::v_int16::nlanes>,
    canny_lanes::MarkRow<cv::v_int16::nlanes>, canny_lanes::EdgeRow<cv::v_int16::nlanes>};

// The AVX2 objects' entry points, where the program is built for amd64 (and so has them).
#if defined(RECTANGULOS_AVX2)
bool ProcessorHasAvx2() { return __builtin_cpu_supports("avx2"); }
constexpr SinusoidVoter kWideVoter = VoteSinusoidsInEightLanes;
constexpr RowKernels kWideRows{SmoothedDerivativeRowsInSixteenLanes, MagnitudesInSixteenLanes,
                               MarkRowInSixteenLanes, EdgeRowInSixteenLanes};
#else
bool ProcessorHasAvx2() { return false; }  // None built: the wide kernels are never chosen.
constexpr SinusoidVoter kWideVoter = kNarrowVoter;
constexpr RowKernels kWideRows = kNarrowRows;
#endif

// Whether the wide kernels may run: looked up once.
bool WideRun() {
  static const bool wide = ProcessorHasAvx2();
  return wide;
}

}  // namespace

CoarseLanes LanesRun(CoarseLanes lanes) {
  return lanes == CoarseLanes::kEight && WideRun() ? CoarseLanes::kEight : CoarseLanes::kFour;
}

RowLanes LanesRun(RowLanes lanes) {
  return lanes == RowLanes::kSixteen && WideRun() ? RowLanes::kSixteen : RowLanes::kEight;
}

SinusoidVoter VoterFor(CoarseLanes lanes) {
  return LanesRun(lanes) == CoarseLanes::kEight ? kWideVoter : kNarrowVoter;
}

const RowKernels& RowKernelsFor(RowLanes lanes) {
  return LanesRun(lanes) == RowLanes::kSixteen ? kWideRows : kNarrowRows;
}
