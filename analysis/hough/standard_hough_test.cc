#include "analysis/hough/standard_hough.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <vector>

#include "testing/edge_fixtures.h"

namespace analysis {
namespace {

// The program's steps (1 pixel, 1 degree) and the multi-scale transform's (4 pixels,
// 2 degrees), at the thresholds of sliders 1, 10, 40 and 100.
void ExpectSameAsOpenCV(const std::vector<Edges>& all, std::initializer_list<int> thresholds) {
  for (const Edges& e : all) {
    for (auto [rho, theta] : {std::pair{1.0f, static_cast<float>(CV_PI / 180)},
                              std::pair{4.0f, static_cast<float>(CV_PI / 90)}}) {
      for (int threshold : thresholds) {
        std::vector<cv::Vec2f> expected;
        cv::HoughLines(e.edges, expected, rho, theta, threshold, 0, 0);
        EXPECT_EQ(StandardHoughLines(e.edges, rho, theta, threshold), expected)
            << e.what << " rho " << rho << " threshold " << threshold;
      }
    }
  }
}

TEST(StandardHoughLines, FindsOpenCVsLinesInRealEdges) {
  ExpectSameAsOpenCV(RealEdges(), {3, 30, 120, 300});
}

TEST(StandardHoughLines, FindsOpenCVsLinesInStripsAndDenseNoise) {
  ExpectSameAsOpenCV(OddEdges(), {1, 3, 30, 120});
}

}  // namespace
}  // namespace analysis
