// SmoothedDerivativeRows in sixteen lanes, the only code of the edge stage built for AVX2 (see
// CMakeLists.txt: OpenCV's intrinsics are told so, and put in their own namespace).
#include <immintrin.h>

#include "analysis/kernels/smoothed_derivative_lanes.h"

#if !defined(__AVX2__) || !CV_AVX2
#error "smoothed_derivatives_avx2.cc is built with AVX2"
#endif

namespace analysis {

void SmoothedDerivativeRowsInSixteenLanes(const DerivativeRowsJob& job) {
  derivative_lanes::Rows<16>(job);
}

}  // namespace analysis
