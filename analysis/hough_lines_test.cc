#include "analysis/hough_lines.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "analysis/edges/edge_stage.h"
#include "analysis/modes.h"
#include "testing/legacy_analysis.h"

using rectangulos::AnalysisMode;

namespace analysis {
namespace {

TEST(LineEndPoints, LiesAThousandPixelsEitherSideOfTheFoot) {
  struct Case {
    float rho, theta;
    cv::Point pt1, pt2;
  } cases[] = {
      {37.0f, 0.0f, {37, 1000}, {37, -1000}},  // vertical line at distance 37
      {2.5f, 0.0f, {2, 1000}, {2, -1000}},     // halves go to the even neighbour
      {3.5f, 0.0f, {4, 1000}, {4, -1000}},
      {-12.4f, 0.0f, {-12, 1000}, {-12, -1000}},
      {50.0f, static_cast<float>(CV_PI / 2), {-1000, 50}, {1000, 50}},  // horizontal
  };
  for (const Case& c : cases) {
    const auto [pt1, pt2] = LineEndPoints(c.rho, c.theta);
    EXPECT_EQ(pt1, c.pt1) << c.rho << " " << c.theta;
    EXPECT_EQ(pt2, c.pt2) << c.rho << " " << c.theta;
  }
}

// An edge image with one vertical line of `length` pixels in column 40.
cv::Mat VerticalEdge(int length) {
  cv::Mat edges(400, 120, CV_8UC1, cv::Scalar(0));
  edges(cv::Rect(40, 10, 1, length)).setTo(255);
  return edges;
}

TEST(FindLines, StandardThresholdIsThreeTimesTheSetting) {
  // Threshold 100: a line needs more than 300 votes.
  for (int length : {300, 301}) {
    cv::Mat frame(400, 120, CV_8UC3, cv::Scalar::all(0));
    const auto lines = FindLines(VerticalEdge(length), AnalysisMode::kStandardHough, 100);
    DrawLines(lines, frame);
    ASSERT_EQ(lines.size(), length == 301 ? 1u : 0u) << length;
    if (length == 301) {
      EXPECT_FLOAT_EQ(lines[0][0], 40.0f);
      EXPECT_FLOAT_EQ(lines[0][1], 0.0f);
      // The red line crosses the whole frame, 3 pixels thick.
      for (int y : {0, 200, 399}) {
        EXPECT_EQ(frame.at<cv::Vec3b>(y, 40), cv::Vec3b(0, 0, 255));
        EXPECT_EQ(frame.at<cv::Vec3b>(y, 41), cv::Vec3b(0, 0, 255));
      }
      EXPECT_EQ(frame.at<cv::Vec3b>(200, 44), cv::Vec3b(0, 0, 0));
    }
  }
}

cv::Mat Photo(const char* name) {
  return cv::imread(std::string(RECTANGULOS_MEDIA_DIR) + "/" + name, cv::IMREAD_COLOR);
}

TEST(FindLines, KeepsAtMostAHundredLinesButEverySegment) {
  // At threshold 1 this photograph gives far more than 100 lines and segments.
  const cv::Mat edges = DetectEdges(Photo("raccoon_640x480.jpg"));
  EXPECT_EQ(FindLines(edges, AnalysisMode::kStandardHough, 1).size(), 100u);
  const std::vector<cv::Vec4i> segments = FindSegments(edges, 1);
  cv::Mat frame(edges.size(), CV_8UC3, cv::Scalar::all(0));
  DrawSegments(segments, frame);
  EXPECT_GT(segments.size(), 100u);
  EXPECT_EQ(segments, legacy::FindSegments(edges, 1));
  for (const cv::Vec4i& s : segments) {
    EXPECT_EQ(frame.at<cv::Vec3b>(s[1], s[0]), cv::Vec3b(255, 255, 0)) << "cyan at " << s;
  }
}

TEST(FindLines, FindsWhatTheLegacyTransformFinds) {
  const cv::Mat photo = Photo("lincoln_memorial_640x343.jpg");
  ASSERT_FALSE(photo.empty());
  const cv::Mat edges = DetectEdges(photo);
  EXPECT_EQ(cv::countNonZero(edges != legacy::DetectEdges(photo)), 0);
  for (int threshold : {1, 7, 40, 100}) {
    EXPECT_EQ(FindSegments(edges, threshold), legacy::FindSegments(edges, threshold)) << threshold;
    for (const ModeRecord& record : kModes) {
      if (record.result != ResultKind::kLines) continue;
      EXPECT_EQ(FindLines(edges, record.mode, threshold),
                legacy::FindLines(edges, record.mode, threshold))
          << record.command_name << " " << threshold;
    }
  }
}

TEST(FindLines, RefusesAModeThatFindsNoLines) {
  const cv::Mat edges(40, 40, CV_8UC1, cv::Scalar(255));
  for (const ModeRecord& record : kModes) {
    if (record.result == ResultKind::kLines) continue;
    EXPECT_THROW(FindLines(edges, record.mode, 10), std::invalid_argument) << record.command_name;
  }
}

TEST(FindLines, TakesEdgesInTheFarCornerInEveryMode) {
  // Edges along the last column, whose far end lies beyond the multi-scale transform's
  // rounded-down diagonal, where OpenCV's transform fails (or, under 4 pixels across, writes
  // outside its accumulator); down to a single pixel.
  for (const cv::Size size : {cv::Size(1, 1), cv::Size(3, 2), cv::Size(8, 8), cv::Size(640, 343)}) {
    cv::Mat edges(size, CV_8UC1, cv::Scalar(0));
    edges.col(size.width - 1).setTo(255);
    FindSegments(edges, 1);
    FindLines(edges, AnalysisMode::kStandardHough, 1);
    const auto lines = FindLines(edges, AnalysisMode::kMultiScaleHough, 1);
    if (size.height < 4) {
      EXPECT_TRUE(lines.empty()) << size << ": too short for more than 6 votes";
      continue;
    }
    EXPECT_THROW(legacy::FindLines(edges, AnalysisMode::kMultiScaleHough, 1), cv::Exception)
        << size;
    ASSERT_FALSE(lines.empty()) << size;
    // The strongest is the line along the last column, at the nearest refined 2-pixel step.
    EXPECT_NEAR(lines[0][0], size.width - 1, 2) << size;
    EXPECT_FLOAT_EQ(lines[0][1], 0.0f) << size;
  }
}

TEST(FindSegments, FindsTheLegacySegmentsNearTheImageBorder) {
  // Lines running along the border, where the smoothing's border mode changes the edges.
  cv::Mat frame(120, 160, CV_8UC3, cv::Scalar::all(30));
  cv::rectangle(frame, cv::Rect(1, 1, 158, 118), cv::Scalar::all(220), 1);
  cv::line(frame, cv::Point(0, 60), cv::Point(159, 2), cv::Scalar::all(250), 1);
  const cv::Mat edges = DetectEdges(frame);
  EXPECT_EQ(cv::countNonZero(edges != legacy::DetectEdges(frame)), 0);
  const std::vector<cv::Vec4i> segments = FindSegments(edges, 10);
  EXPECT_FALSE(segments.empty());
  EXPECT_EQ(segments, legacy::FindSegments(edges, 10));
}

}  // namespace
}  // namespace analysis
