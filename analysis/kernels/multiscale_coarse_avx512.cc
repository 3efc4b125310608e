// The coarse stage's sixteen-lane voting, built for AVX-512 (see CMakeLists.txt: with
// -mavx512f -mavx512bw -mno-fma -ffp-contract=off, so that no product and sum is fused into one
// rounding).
#include "analysis/kernels/multiscale_coarse_lanes.h"

#if !defined(__AVX512F__) || !defined(__AVX512BW__) || defined(__FMA__)
#error "multiscale_coarse_avx512.cc is built with AVX-512 F and BW and without FMA"
#endif

namespace analysis {

void VoteSinusoidsInSixteenLanes(const Sinusoid* v, int count, const Steps& s, uchar* caccum,
                                 int cells) {
  coarse_lanes::VoteSinusoids<16>(v, count, s, caccum, cells);
}

}  // namespace analysis
