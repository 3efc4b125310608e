// The columns a pixel votes in, one a row of the probabilistic Hough transform's accumulator
// (probabilistic_hough.cc), as OpenCV 4.6's HoughLinesProbabilistic rounds them: four rows at a
// time where the processor has SSE2 (every amd64 one), and the plain way, one row at a time,
// compiled on every processor so that the test can hold the two together. Inline, as they run
// for every vote; pure functions on the caller's buffers, any thread may call.
#ifndef ANALYSIS_KERNELS_PROBABILISTIC_COLUMNS_H_
#define ANALYSIS_KERNELS_PROBABILISTIC_COLUMNS_H_

#include <opencv2/core.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace analysis {

/// The rows ColumnsOf takes at a time; the tables are padded to a multiple of it.
constexpr int kColumnLanes = 4;

/// cvRound(j cosines[n] + i sines[n]) for every row n < rows, one at a time.
inline void PlainColumnsOf(int j, int i, const float* cosines, const float* sines, int rows,
                           int* columns) {
  for (int n = 0; n < rows; n++) columns[n] = cvRound(j * cosines[n] + i * sines[n]);
}

/// The same for padded rows (a multiple of kColumnLanes): in SSE2, whose conversion rounds to
/// the nearest, ties to even, as cvRound does, and whose products and sums are rounded one by
/// one as the plain loop's are; elsewhere PlainColumnsOf.
inline void ColumnsOf(int j, int i, const float* cosines, const float* sines, int padded,
                      int* columns) {
#if defined(__SSE2__)
  const __m128 x = _mm_set1_ps(static_cast<float>(j)), y = _mm_set1_ps(static_cast<float>(i));
#pragma GCC unroll 4
  for (int n = 0; n < padded; n += kColumnLanes) {
    const __m128 r = _mm_add_ps(_mm_mul_ps(x, _mm_loadu_ps(cosines + n)),
                                _mm_mul_ps(y, _mm_loadu_ps(sines + n)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + n), _mm_cvtps_epi32(r));
  }
#else
  PlainColumnsOf(j, i, cosines, sines, padded, columns);
#endif
}

}  // namespace analysis

#endif  // ANALYSIS_KERNELS_PROBABILISTIC_COLUMNS_H_
