#include "analysis/hough/multiscale_hough.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "analysis/edges/edge_stage.h"
#include "testing/legacy_analysis.h"

using rectangulos::AnalysisMode;

namespace analysis {
namespace {

// The program's steps: 4 pixels and 2 degrees, refined by 2 in both.
std::vector<cv::Vec2f> ProgramLines(const cv::Mat& edges, int threshold,
                                    CoarseLanes lanes = CoarseLanes::kSixteen) {
  return MultiScaleHoughLines(edges, 4, CV_PI / 90, threshold, 2, 2, lanes);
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

// Clears the edge pixels past the last whole 4-pixel step of the diagonal but one, where
// OpenCV's transform fails its assertion.
void ClearFarCorner(cv::Mat& edges) {
  const double reach = 4 * (std::floor(std::hypot(edges.cols, edges.rows) / 4) - 1);
  for (int y = 0; y < edges.rows; ++y) {
    for (int x = 0; x < edges.cols; ++x) {
      if (std::hypot(x + 0.5, y + 0.5) >= reach) edges.at<uchar>(y, x) = 0;
    }
  }
}

// Holds the transform to OpenCV's at the thresholds of sliders 1, 10, 40, 42 (where only cells
// of 253 to 255 coarse votes pass, and are refined) and 100, wherever OpenCV's completes;
// returns how many calls completed.
int ExpectSameAsOpenCV(const cv::Mat& edges, const std::string& what) {
  int completed = 0;
  for (int threshold : {6, 60, 240, 252, 600}) {
    std::vector<cv::Vec2f> expected;
    try {
      cv::HoughLines(edges, expected, 4, CV_PI / 90, threshold, 2, 2);
    } catch (const cv::Exception&) {
      continue;
    }
    completed++;
    // The coarse votes in four lanes and, where the processor has AVX2 or AVX-512, in eight or
    // sixteen.
    for (const CoarseLanes lanes :
         {CoarseLanes::kFour, CoarseLanes::kEight, CoarseLanes::kSixteen}) {
      EXPECT_EQ(ProgramLines(edges, threshold, lanes), expected)
          << what << " threshold " << threshold << " in " << static_cast<int>(lanes) << " lanes";
    }
  }
  return completed;
}

TEST(MultiScaleHoughLines, FindsOpenCVsLinesInRealEdges) {
  const std::string media = RECTANGULOS_MEDIA_DIR;
  cv::VideoCapture clip(media + "/brandenburg_gate_zoomout_640x480.avi");
  cv::Mat frame;
  for (int i = 0; clip.read(frame); ++i) {
    if (i % 12 == 0) ExpectSameAsOpenCV(DetectEdges(frame), "clip frame " + std::to_string(i));
  }
  // The photographs in the project and, where present, the larger ones shared beside it.
  for (std::string path : {media + "/chambord_castle_640x480.jpg",
                           media + "/lincoln_memorial_640x343.jpg", media + "/raccoon_640x480.jpg",
                           std::string("/work/shared/media/chambord_castle_1024x768.png"),
                           std::string("/work/shared/media/lincoln_memorial_1024x548.png"),
                           std::string("/work/shared/media/raccoon_1024x768.png")}) {
    const cv::Mat photo = cv::imread(path);
    if (photo.empty()) continue;
    ExpectSameAsOpenCV(DetectEdges(photo), path);
  }
}

TEST(MultiScaleHoughLines, FindsOpenCVsLinesInSparseDrawings) {
  // Few edges: few coarse cells pass, and every one of them is refined.
  cv::RNG rng(5);
  for (cv::Size size : {cv::Size(640, 480), cv::Size(1280, 720), cv::Size(333, 211)}) {
    for (int drawing = 0; drawing < 4; ++drawing) {
      cv::Mat edges(size, CV_8UC1, cv::Scalar(0));
      for (int k = 0; k < 3 + 5 * drawing; ++k) {
        const cv::Point a(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Point b(rng.uniform(0, size.width), rng.uniform(0, size.height));
        cv::line(edges, a, b, 255);
      }
      ClearFarCorner(edges);
      const std::string what = "drawing " + std::to_string(drawing) + " at " +
                               std::to_string(size.width) + "x" + std::to_string(size.height);
      EXPECT_EQ(ExpectSameAsOpenCV(edges, what), 5) << what;
    }
  }
}

TEST(MultiScaleHoughLines, FindsOpenCVsLinesInStripsAndDenseNoise) {
  cv::RNG rng(9);
  int completed = 0;
  for (cv::Size size : {cv::Size(1, 300), cv::Size(300, 1), cv::Size(2, 4096), cv::Size(4096, 2),
                        cv::Size(320, 240)}) {
    cv::Mat edges(size, CV_8UC1);
    rng.fill(edges, cv::RNG::UNIFORM, 0, 2);
    edges *= 255;
    ClearFarCorner(edges);
    completed += ExpectSameAsOpenCV(
        edges, "random " + std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  EXPECT_EQ(completed, 25);
}

TEST(MultiScaleHoughLines, FindsTheLegacyLinesWhereFarMarginsChangeThem) {
  // Eight pixels of a 22 x 4 image (found by a search of small random images): enough cells
  // pass for the standard transform to answer, but zero margins 4 pixels wide on the right and
  // bottom enlarge the accumulator past that share, and then no line passes.
  const cv::Mat edges = EdgesAt(
      cv::Size(22, 4), {{2, 0}, {6, 0}, {9, 0}, {15, 0}, {13, 1}, {9, 2}, {12, 2}, {14, 3}});
  const std::vector<cv::Vec2f> lines = ProgramLines(edges, 6);
  ASSERT_EQ(lines, legacy::FindLines(edges, AnalysisMode::kMultiScaleHough, 1));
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
    EXPECT_EQ(FirstHundred(ProgramLines(edges, 6 * slider)),
              legacy::FindLines(edges, AnalysisMode::kMultiScaleHough, slider))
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
  EXPECT_EQ(FirstHundred(lines), legacy::FindLines(edges, AnalysisMode::kMultiScaleHough, 2));
}

TEST(MultiScaleHoughLines, FindsTheLineAlongTheLastColumnPastTheDiagonal) {
  // The bottom of the last column lies beyond the diagonal rounded down to whole 4-pixel
  // steps, where OpenCV's transform fails its assertion.
  cv::Mat edges(343, 640, CV_8UC1, cv::Scalar(0));
  edges.col(639).setTo(255);
  EXPECT_THROW(legacy::FindLines(edges, AnalysisMode::kMultiScaleHough, 1), cv::Exception);
  const std::vector<cv::Vec2f> lines = ProgramLines(edges, 6);
  EXPECT_TRUE(HasLineNear(lines, 639, 0));
}

TEST(MultiScaleHoughLines, FindsLinesFarOutWhereTheAngleSumDrifts) {
  // 22,024 pixels down, the angle steps of a pixel's sinusoid add up in float past a right
  // angle and OpenCV's transform fails its assertion; the column of eight pixels stands.
  cv::Mat edges(24000, 40, CV_8UC1, cv::Scalar(0));
  edges(cv::Rect(20, 22020, 1, 8)).setTo(255);
  EXPECT_THROW(legacy::FindLines(edges, AnalysisMode::kMultiScaleHough, 1), cv::Exception);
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
}  // namespace analysis
