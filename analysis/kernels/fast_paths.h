// Which vector code runs: the one place that knows whether the objects built for AVX2 and
// AVX-512 (see CMakeLists.txt) are in the program and may run on this processor, and that hands
// out the entry points of each family of kernels for the lanes asked for. Where the processor
// lacks them the wider lanes fall back to the widest it has, down to the 128-bit ones every
// processor runs, which give the same results: the tests ask for each and compare it with a
// plain version on every machine. Decided once per process; any thread may call.
#ifndef ANALYSIS_KERNELS_FAST_PATHS_H_
#define ANALYSIS_KERNELS_FAST_PATHS_H_

#include <opencv2/core/hal/interface.h>

namespace analysis {

// Two enums, as the two families count their lanes differently (floats and 16-bit integers):
// 128-bit registers, AVX2's 256-bit ones, and AVX-512's 512-bit ones.

/// How many pixels of the multi-scale transform's coarse stage vote side by side.
enum class CoarseLanes { kFour = 4, kEight = 8, kSixteen = 16 };
/// How many pixels the edge stages' row kernels take at a time.
enum class RowLanes { kEight = 8, kSixteen = 16, kThirtyTwo = 32 };

/// The lanes that run when lanes are asked for: the widest of those asked for and narrower that
/// the processor has.
CoarseLanes LanesRun(CoarseLanes lanes);
RowLanes LanesRun(RowLanes lanes);

struct Sinusoid;
struct Steps;
struct DerivativeRowsJob;
struct SuppressionJob;
struct Sobel5RowJob;

/// The coarse stage's voting (multiscale_coarse_lanes.h): count sinusoids of v into caccum.
using SinusoidVoter = void (*)(const Sinusoid* v, int count, const Steps& s, uchar* caccum,
                               int cells);

/// The voting in LanesRun(lanes).
SinusoidVoter VoterFor(CoarseLanes lanes);

/// The edge stages' row kernels (smoothed_derivative_lanes.h, canny_lanes.h, sobel5_lanes.h) of
/// one lane count.
struct RowKernels {
  void (*derivative_rows)(const DerivativeRowsJob& job);
  void (*magnitudes)(const short* dx, const short* dy, int cols, short* mag);
  int (*mark_row)(const SuppressionJob& job);
  void (*edge_row)(const uchar* map, int cols, uchar* edges);
  void (*sobel5_row)(const Sobel5RowJob& job);
};

/// The row kernels in LanesRun(lanes); static, never freed.
const RowKernels& RowKernelsFor(RowLanes lanes);

}  // namespace analysis

#endif  // ANALYSIS_KERNELS_FAST_PATHS_H_
