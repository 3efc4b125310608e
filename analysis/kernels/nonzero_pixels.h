// Listing the edge pixels of an edge image, which are few: a row is scanned sixteen pixels at a
// time and only the nonzero ones are visited.
#ifndef ANALYSIS_KERNELS_NONZERO_PIXELS_H_
#define ANALYSIS_KERNELS_NONZERO_PIXELS_H_

#include <opencv2/core.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace analysis {

/// Calls found(j) for every nonzero pixel j of the row of cols pixels, left to right.
template <typename Found>
void ForEachNonzero(const uchar* row, int cols, Found&& found) {
  int j = 0;
#if defined(__SSE2__)
  for (const __m128i zero = _mm_setzero_si128(); j + 16 <= cols; j += 16) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
    for (unsigned marked = ~_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, zero)) & 0xFFFFu; marked != 0;
         marked &= marked - 1) {
      found(j + __builtin_ctz(marked));
    }
  }
#endif
  for (; j < cols; j++) {
    if (row[j] != 0) found(j);
  }
}

}  // namespace analysis

#endif  // ANALYSIS_KERNELS_NONZERO_PIXELS_H_
