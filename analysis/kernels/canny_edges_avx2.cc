// Canny's row kernels in sixteen lanes, built for AVX2 as smoothed_derivatives_avx2.cc is.
#include <immintrin.h>

#include "analysis/kernels/canny_lanes.h"

#if !defined(__AVX2__) || !CV_AVX2
#error "canny_edges_avx2.cc is built with AVX2"
#endif

namespace analysis {

void MagnitudesInSixteenLanes(const short* dx, const short* dy, int cols, short* mag) {
  canny_lanes::Magnitudes<16>(dx, dy, cols, mag);
}

int MarkRowInSixteenLanes(const SuppressionJob& job) { return canny_lanes::MarkRow<16>(job); }

void EdgeRowInSixteenLanes(const uchar* map, int cols, uchar* edges) {
  canny_lanes::EdgeRow<16>(map, cols, edges);
}

}  // namespace analysis
