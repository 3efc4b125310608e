#include "analysis/avx2_objects.h"

bool Avx2ObjectsRun() {
#if defined(RECTANGULOS_AVX2)
  // The program is built for any amd64 processor; the AVX2 objects run only where this says.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;  // Built for another processor: no AVX2 objects.
#endif
}
