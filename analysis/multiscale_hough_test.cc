#include "analysis/multiscale_hough.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <vector>

#include "testing/legacy_analysis.h"

namespace {

// The program's steps: 4 pixels and 2 degrees, refined by 2 in both.
std::vector<cv::Vec2f> ProgramLines(const cv::Mat& edges, int threshold) {
  return MultiScaleHoughLines(edges, 4, CV_PI / 90, threshold, 2, 2);
}

// The legacy call keeps the first 100 lines.
std::vector<cv::Vec2f> FirstHundred(std::vector<cv::Vec2f> lines) {
  if (lines.size() > 100) lines.resize(100);
  return lines;
}

cv::Mat EdgesAt(cv::Size size, const std::vector<cv::Point>& points) {
  cv::Mat edges(size, CV_8UC1, cv::Scalar(0));
  for (const cv::Point& p : points) edges.at<uchar>(p) = 255;
  return edges;
}

// True when lines holds one within 2 pixels and 2 degrees of (rho, theta).
bool HasLineNear(const std::vector<cv::Vec2f>& lines, float rho, float theta) {
  for (const cv::Vec2f& line : lines) {
    if (std::abs(line[0] - rho) <= 2 && std::abs(line[1] - theta) <= CV_PI / 90) return true;
  }
  return false;
}

TEST(MultiScaleHoughLines, FindsTheLegacyLinesWhereFarMarginsChangeThem) {
  // Eight pixels of a 22 x 4 image (found by a search of small random images): enough cells
  // pass for the standard transform to answer, but zero margins 4 pixels wide on the right and
  // bottom enlarge the accumulator past that share, and then no line passes.
  const cv::Mat edges = EdgesAt(
      cv::Size(22, 4), {{2, 0}, {6, 0}, {9, 0}, {15, 0}, {13, 1}, {9, 2}, {12, 2}, {14, 3}});
  const std::vector<cv::Vec2f> lines = ProgramLines(edges, 6);
  ASSERT_EQ(lines, legacy::FindLines(edges, 3, 1));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[1][1], static_cast<float>(CV_PI / 2));

  cv::Mat padded;
  cv::copyMakeBorder(edges, padded, 0, 4, 0, 4, cv::BORDER_CONSTANT, cv::Scalar(0));
  std::vector<cv::Vec2f> padded_lines;
  cv::HoughLines(padded, padded_lines, 4, CV_PI / 90, 6, 2, 2);
  EXPECT_NE(padded_lines, lines);
}

TEST(MultiScaleHoughLines, FindsTheLegacyLinesOfLongLinesWhoseVotesWrapPast255) {
  // A 1280 x 720 image with long lines: coarse cells gather far over 255 votes and wrap.
  cv::Mat edges(720, 1280, CV_8UC1, cv::Scalar(0));
  cv::line(edges, {0, 700}, {1279, 700}, 255);
  cv::line(edges, {100, 0}, {1000, 719}, 255);
  cv::rectangle(edges, cv::Rect(300, 200, 500, 300), 255);
  for (int slider : {1, 40, 100}) {
    EXPECT_EQ(FirstHundred(ProgramLines(edges, 6 * slider)), legacy::FindLines(edges, 3, slider))
        << slider;
  }
}

TEST(MultiScaleHoughLines, FallsBackToTheStandardTransformOnDenseEdges) {
  // Noise passes in more than one coarse cell in a hundred; OpenCV then runs the standard
  // transform with the same steps, which reports negative distances too.
  cv::Mat edges(60, 80, CV_8UC1);
  cv::RNG(3).fill(edges, cv::RNG::UNIFORM, 0, 2);
  edges *= 255;
  std::vector<cv::Vec2f> standard;
  cv::HoughLines(edges, standard, 4, CV_PI / 90, 12, 0, 0);
  const std::vector<cv::Vec2f> lines = ProgramLines(edges, 12);
  EXPECT_EQ(lines, standard);
  ASSERT_GT(lines.size(), 100u);
  EXPECT_EQ(FirstHundred(lines), legacy::FindLines(edges, 3, 2));
}

TEST(MultiScaleHoughLines, FindsTheLineAlongTheLastColumnPastTheDiagonal) {
  // The bottom of the last column lies beyond the diagonal rounded down to whole 4-pixel
  // steps, where OpenCV's transform fails its assertion.
  cv::Mat edges(343, 640, CV_8UC1, cv::Scalar(0));
  edges.col(639).setTo(255);
  EXPECT_THROW(legacy::FindLines(edges, 3, 1), cv::Exception);
  const std::vector<cv::Vec2f> lines = ProgramLines(edges, 6);
  EXPECT_TRUE(HasLineNear(lines, 639, 0));
}

TEST(MultiScaleHoughLines, FindsLinesFarOutWhereTheAngleSumDrifts) {
  // 22,024 pixels down, the angle steps of a pixel's sinusoid add up in float past a right
  // angle and OpenCV's transform fails its assertion; the column of eight pixels stands.
  cv::Mat edges(24000, 40, CV_8UC1, cv::Scalar(0));
  edges(cv::Rect(20, 22020, 1, 8)).setTo(255);
  EXPECT_THROW(legacy::FindLines(edges, 3, 1), cv::Exception);
  const std::vector<cv::Vec2f> lines = ProgramLines(edges, 6);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(HasLineNear({lines[0]}, 20, 0)) << lines[0];
}

TEST(MultiScaleHoughLines, FindsNothingInImagesUnderOneStepAcross) {
  // No accumulator rows at all: OpenCV's transform writes outside its accumulator.
  const cv::Mat edges(2, 2, CV_8UC1, cv::Scalar(255));
  EXPECT_TRUE(ProgramLines(edges, 1).empty());
}

}  // namespace
