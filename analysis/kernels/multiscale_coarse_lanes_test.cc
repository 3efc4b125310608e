#include "analysis/kernels/multiscale_coarse_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <opencv2/core/utility.hpp>

namespace analysis {
namespace {

// The worst distance from the library's cosf and the count of floats where the polynomial
// differs from its value at -x, over a range of float bit patterns.
struct CosineCheck {
  float worst = 0, worst_at = 0;
  uint64_t asymmetric = 0;
};

CosineCheck CheckCosine(uint32_t first, uint32_t end) {
  using coarse_lanes::Floats;
  CosineCheck check;
  for (uint32_t bits = first; bits < end; bits += 4) {
    Floats<4> x;
    for (int l = 0; l < 4; l++) {
      const uint32_t b = bits + l < end ? bits + l : end - 1;
      std::memcpy(&x[l], &b, sizeof b);
    }
    const Floats<4> cosine = coarse_lanes::Cosine<4>(x), mirrored = coarse_lanes::Cosine<4>(-x);
    for (int l = 0; l < 4; l++) {
      const float error =
          std::fmax(std::fabs(cosine[l] - cosf(x[l])), std::fabs(mirrored[l] - cosf(-x[l])));
      if (error > check.worst) check.worst = error, check.worst_at = x[l];
      check.asymmetric += cosine[l] != mirrored[l];
    }
  }
  return check;
}

// Every float the polynomial is given, of either sign, 0 to kPolynomialRange (larger angles go
// to the library's cosf): the bound the rows rely on (see kCosineError). Over two billion
// floats, so run apart from the default suite (ctest -L slow).
TEST(CoarseCosine, KeepsWithinItsBoundOfTheLibrarysCosineForEveryFloatItIsGiven) {
  const float range = coarse_lanes::kPolynomialRange;
  uint32_t last;
  std::memcpy(&last, &range, sizeof last);
  constexpr int kChunks = 256;
  const uint64_t floats = uint64_t{last} + 1;
  CosineCheck all;
  std::mutex mutex;
  cv::parallel_for_(cv::Range(0, kChunks), [&](const cv::Range& chunks) {
    for (int c = chunks.start; c < chunks.end; c++) {
      const CosineCheck check = CheckCosine(static_cast<uint32_t>(floats * c / kChunks),
                                            static_cast<uint32_t>(floats * (c + 1) / kChunks));
      const std::lock_guard<std::mutex> lock(mutex);
      if (check.worst > all.worst) all.worst = check.worst, all.worst_at = check.worst_at;
      all.asymmetric += check.asymmetric;
    }
  });
  EXPECT_LE(all.worst, coarse_lanes::kCosineError) << "at " << all.worst_at;
  EXPECT_EQ(all.asymmetric, 0u);
}

}  // namespace
}  // namespace analysis
