#include "analysis/kernels/nonzero_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace analysis {
namespace {

// Rows of every width up to past four blocks of sixteen, from empty to full, each held to the
// plain loop over every pixel: the blocks where the processor has SSE2 and the tail elsewhere.
TEST(ForEachNonzero, FindsThePlainLoopsPixelsInOrder) {
  cv::RNG rng(16);
  for (int cols = 0; cols <= 70; cols++) {
    for (const double share : {0.0, 0.05, 0.5, 1.0}) {
      std::vector<uchar> row(cols);
      for (uchar& p : row)
        p = rng.uniform(0.0, 1.0) < share ? static_cast<uchar>(rng.uniform(1, 256)) : 0;
      std::vector<int> plain, found;
      for (int j = 0; j < cols; j++) {
        if (row[j] != 0) plain.push_back(j);
      }
      ForEachNonzero(row.data(), cols, [&](int j) { found.push_back(j); });
      EXPECT_EQ(found, plain) << cols << " pixels, " << share << " of them set";
    }
  }
}

}  // namespace
}  // namespace analysis
