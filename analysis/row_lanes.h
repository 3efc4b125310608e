// How many pixels the edge stage's row kernels take at a time (smoothed_derivative_lanes.h,
// canny_lanes.h): eight 16-bit lanes on any amd64 processor, sixteen in AVX2 registers where
// the processor has them. Both give the same results.
#ifndef ANALYSIS_ROW_LANES_H_
#define ANALYSIS_ROW_LANES_H_

enum class RowLanes { kEight, kSixteen };

/// The lanes that run when lanes are asked for: kSixteen only where the processor has AVX2
/// (looked up once).
RowLanes LanesRun(RowLanes lanes);

#endif  // ANALYSIS_ROW_LANES_H_
