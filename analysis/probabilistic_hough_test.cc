#include "analysis/probabilistic_hough.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <vector>

#include "testing/edge_fixtures.h"

namespace {

// The program's steps (1 pixel, 2 degrees, segments of 50 pixels with gaps of 8) and finer ones
// (1 degree, any length, no gaps), at the given thresholds.
void ExpectSameAsOpenCV(const std::vector<Edges>& all, std::initializer_list<int> thresholds) {
  struct Steps {
    float theta;
    int length, gap;
  };
  for (const Edges& e : all) {
    for (const Steps s : {Steps{static_cast<float>(CV_PI / 90), 50, 8},
                          Steps{static_cast<float>(CV_PI / 180), 0, 0}}) {
      for (int threshold : thresholds) {
        std::vector<cv::Vec4i> expected;
        cv::HoughLinesP(e.edges, expected, 1, s.theta, threshold, s.length, s.gap);
        EXPECT_EQ(ProbabilisticHoughSegments(e.edges, 1, s.theta, threshold, s.length, s.gap),
                  expected)
            << e.what << " theta " << s.theta << " threshold " << threshold;
      }
    }
  }
}

TEST(ProbabilisticHoughSegments, FindsOpenCVsSegmentsInRealEdges) {
  ExpectSameAsOpenCV(RealEdges(), {1, 10, 40, 100});
}

TEST(ProbabilisticHoughSegments, FindsOpenCVsSegmentsInStripsAndDenseNoise) {
  ExpectSameAsOpenCV(OddEdges(), {1, 3, 30});
}

// Steps of 8 pixels in an image 9,000 pixels across, full of edges: cells of over 32,767 votes,
// and a threshold only such a cell reaches.
TEST(ProbabilisticHoughSegments, FindsOpenCVsSegmentsWithWideStepsAndCountsPastSixteenBits) {
  const cv::Mat edges(40, 9000, CV_8UC1, cv::Scalar(255));
  const float theta = static_cast<float>(CV_PI / 90);
  std::vector<cv::Vec4i> expected;
  cv::HoughLinesP(edges, expected, 8, theta, 33000, 50, 8);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ProbabilisticHoughSegments(edges, 8, theta, 33000, 50, 8), expected);
}

// OpenCV 4.6's 16.16 fixed point overflows in images over 32,767 pixels on a side, and reads
// outside the image; here the one line across such a strip is found end to end.
TEST(ProbabilisticHoughSegments, FollowsALineAcrossAStripWiderThanFixedPointReaches) {
  cv::Mat edges(3, 40000, CV_8UC1, cv::Scalar(0));
  edges.row(1).setTo(255);
  const std::vector<cv::Vec4i> expected = {{0, 1, 39999, 1}};
  EXPECT_EQ(ProbabilisticHoughSegments(edges, 1, static_cast<float>(CV_PI / 90), 10, 50, 8),
            expected);
}

}  // namespace
