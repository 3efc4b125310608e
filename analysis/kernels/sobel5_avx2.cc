// Sobel5x5's row kernel in sixteen lanes, built for AVX2 as canny_edges_avx2.cc is.
#include <immintrin.h>

#include "analysis/kernels/sobel5_lanes.h"

#if !defined(__AVX2__) || !CV_AVX2
#error "sobel5_avx2.cc is built with AVX2"
#endif

namespace analysis {

void Sobel5RowInSixteenLanes(const Sobel5RowJob& job) { sobel5_lanes::Row<16>(job); }

}  // namespace analysis
