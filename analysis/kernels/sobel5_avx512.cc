// Sobel5x5's row kernel in thirty-two lanes, built for AVX-512 as canny_edges_avx512.cc is.
#include <immintrin.h>

#include "analysis/kernels/sobel5_lanes.h"

#if !defined(__AVX512BW__) || !CV_AVX512_SKX
#error "sobel5_avx512.cc is built with AVX-512"
#endif

namespace analysis {

void Sobel5RowInThirtyTwoLanes(const Sobel5RowJob& job) { sobel5_lanes::Row<32>(job); }

}  // namespace analysis
