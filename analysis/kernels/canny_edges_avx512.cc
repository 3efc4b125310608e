// Canny's row kernels in thirty-two lanes, built for AVX-512 as smoothed_derivatives_avx512.cc
// is.
#include <immintrin.h>

#include "analysis/kernels/canny_lanes.h"

#if !defined(__AVX512BW__) || !CV_AVX512_SKX
#error "canny_edges_avx512.cc is built with AVX-512"
#endif

namespace analysis {

void MagnitudesInThirtyTwoLanes(const short* dx, const short* dy, int cols, short* mag) {
  canny_lanes::Magnitudes<32>(dx, dy, cols, mag);
}

int MarkRowInThirtyTwoLanes(const SuppressionJob& job) { return canny_lanes::MarkRow<32>(job); }

void EdgeRowInThirtyTwoLanes(const uchar* map, int cols, uchar* edges) {
  canny_lanes::EdgeRow<32>(map, cols, edges);
}

}  // namespace analysis
