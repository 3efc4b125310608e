// The coarse stage's eight-lane voting, the only code built for AVX2 (see CMakeLists.txt: with
// -mavx2 -mno-fma -ffp-contract=off, so that no product and sum is fused into one rounding).
#include "analysis/kernels/multiscale_coarse_lanes.h"

#if !defined(__AVX2__) || defined(__FMA__)
#error "multiscale_coarse_avx2.cc is built with AVX2 and without FMA"
#endif

namespace analysis {

void VoteSinusoidsInEightLanes(const Sinusoid* v, int count, const Steps& s, uchar* caccum,
                               int cells) {
  coarse_lanes::VoteSinusoids<8>(v, count, s, caccum, cells);
}

}  // namespace analysis
