// SmoothedDerivativeRows in thirty-two lanes, built for AVX-512 (see CMakeLists.txt: OpenCV's
// intrinsics are told so, and put in their own namespace).
#include <immintrin.h>

#include "analysis/kernels/smoothed_derivative_lanes.h"

#if !defined(__AVX512BW__) || !CV_AVX512_SKX
#error "smoothed_derivatives_avx512.cc is built with AVX-512"
#endif

namespace analysis {

void SmoothedDerivativeRowsInThirtyTwoLanes(const DerivativeRowsJob& job) {
  derivative_lanes::Rows<32>(job);
}

}  // namespace analysis
