#include "analysis/hough/probabilistic_hough.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <vector>

#include "testing/edge_fixtures.h"

namespace analysis {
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

// Hand-made walks. With threshold 1 the first pixel drawn walks at once, along the first row
// of the accumulator (angle 0): down (+y) to the segment's first end, then up to its second, so
// a vertical run of edge pixels in column 3 gives {3, bottom, 3, top} whichever pixel is drawn
// first, and every pixel walked over is taken off. Ten pixels along a row with threshold 10
// reach it together only in the cell they share near 90 degrees, and that walk goes left, then
// right, the row's y drifting under half a pixel.
struct WalkCase {
  const char* what;
  cv::Size size;
  std::vector<cv::Rect> runs;  // edge pixels
  int threshold, line_length, line_gap;
  std::vector<cv::Vec4i> expected;
};

TEST(ProbabilisticHoughSegments, WalksHandMadeRunsToTheirEnds) {
  const std::vector<WalkCase> cases = {
      {"a run inside", {7, 10}, {{3, 1, 1, 8}}, 1, 5, 0, {{3, 8, 3, 1}}},
      {"a run from border to border", {7, 10}, {{3, 0, 1, 10}}, 1, 5, 0, {{3, 9, 3, 0}}},
      {"a gap of two bridged", {7, 10}, {{3, 1, 1, 3}, {3, 6, 1, 3}}, 1, 5, 2, {{3, 8, 3, 1}}},
      {"a gap too wide, short dropped",
       {7, 14},
       {{3, 1, 1, 3}, {3, 6, 1, 6}},
       1,
       4,
       1,
       {{3, 11, 3, 6}}},
      {"ends exactly line_length apart", {7, 10}, {{3, 2, 1, 3}}, 1, 2, 0, {{3, 4, 3, 2}}},
      {"ends a pixel short", {7, 10}, {{3, 2, 1, 3}}, 1, 3, 0, {}},
      {"a row of ten", {12, 5}, {{1, 2, 10, 1}}, 10, 5, 0, {{1, 2, 10, 2}}},
  };
  for (const WalkCase& c : cases) {
    cv::Mat edges(c.size, CV_8UC1, cv::Scalar(0));
    for (const cv::Rect& run : c.runs) edges(run).setTo(255);
    EXPECT_EQ(ProbabilisticHoughSegments(edges, 1, static_cast<float>(CV_PI / 90), c.threshold,
                                         c.line_length, c.line_gap),
              c.expected)
        << c.what;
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
}  // namespace analysis
