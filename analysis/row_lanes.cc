#include "analysis/row_lanes.h"

RowLanes LanesRun(RowLanes lanes) {
#if defined(RECTANGULOS_AVX2)
  // The program is built for any amd64 processor; the AVX2 objects run only where this says.
  static const bool avx2 = __builtin_cpu_supports("avx2");
#else
  constexpr bool avx2 = false;  // Built for another processor: no AVX2 objects.
#endif
  return lanes == RowLanes::kSixteen && avx2 ? RowLanes::kSixteen : RowLanes::kEight;
}
