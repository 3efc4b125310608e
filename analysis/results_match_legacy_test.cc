// The analysis finds exactly what the legacy calls find, quad for quad, line for line, in every
// mode, on real footage at several sizes and on frames small and odd enough to reach the edge
// cases of every stage.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "analysis/hough_lines.h"
#include "analysis/modes.h"
#include "rectangulos/analysis.h"
#include "testing/legacy_analysis.h"
#include "testing/same_image.h"

using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::QuadList;

namespace analysis {
namespace {

const std::string kMedia = RECTANGULOS_MEDIA_DIR;

// Every sixth frame of the sample clip.
std::vector<cv::Mat> ClipFrames() {
  cv::VideoCapture clip(kMedia + "/brandenburg_gate_zoomout_640x480.avi");
  std::vector<cv::Mat> frames;
  cv::Mat frame;
  for (int i = 0; clip.read(frame); ++i) {
    if (i % 6 == 0) frames.push_back(frame.clone());
  }
  return frames;
}

cv::Mat Photo(const char* name, cv::Size size) {
  const cv::Mat photo = cv::imread(kMedia + "/" + name);
  cv::Mat scaled;
  cv::resize(photo, scaled, size, 0, 0, cv::INTER_AREA);
  return scaled;
}

cv::Mat Noise(cv::Size size, uint64_t seed) {
  cv::Mat frame(size, CV_8UC3);
  cv::RNG rng(seed);
  if (!frame.empty()) rng.fill(frame, cv::RNG::UNIFORM, 0, 256);
  return frame;
}

// Analyses frame in one mode and holds the result to the legacy calls.
void ExpectSameAsLegacy(const cv::Mat& frame, AnalysisMode mode, int slider,
                        const std::string& what) {
  const FrameAnalysis found = Analyse(frame, {mode, slider});
  const std::string where = what + " " + std::to_string(frame.cols) + "x" +
                            std::to_string(frame.rows) + " mode " + RecordOf(mode).command_name +
                            " slider " + std::to_string(slider);
  const legacy::Found expected = legacy::Analyse(frame, mode, slider);
  EXPECT_EQ(found.quads, expected.quads) << where;
  EXPECT_EQ(found.lines, expected.lines) << where;
  EXPECT_EQ(found.segments, expected.segments) << where;
  cv::Mat found_edges;
  if (!found.edges.empty()) cv::cvtColor(found.edges, found_edges, cv::COLOR_BGR2GRAY);
  EXPECT_TRUE(SameImage(found_edges, expected.edges)) << where;
  // Analyse votes in eight lanes where the processor has AVX2; the four lanes of any other
  // processor find the same lines.
  if (RecordOf(mode).transform == Transform::kMultiScaleHough && !expected.edges.empty()) {
    EXPECT_EQ(FindLines(expected.edges, mode, slider, CoarseLanes::kFour), expected.lines)
        << where << " in 4 lanes";
  }
}

// The slider values each mode is held at: the contours mode ignores it; the line modes also at
// 10, and the multi-scale one at 42 too, where only coarse cells of 253 to 255 votes pass and
// every one is refined, and at 43, where no cell passes.
std::vector<int> SlidersOf(AnalysisMode mode) {
  switch (mode) {
    case AnalysisMode::kContours:
      return {40};
    case AnalysisMode::kStandardHough:
      return {1, 10, 40, 100};
    case AnalysisMode::kProbabilisticHough:
      return {1, 40, 100};
    case AnalysisMode::kMultiScaleHough:
      return {1, 10, 40, 42, 43, 100};
  }
  return {};
}

// Every mode at the slider values it is held at.
void ExpectSameAsLegacyInEveryMode(const cv::Mat& frame, const std::string& what) {
  for (const ModeRecord& record : kModes) {
    for (int slider : SlidersOf(record.mode)) ExpectSameAsLegacy(frame, record.mode, slider, what);
  }
}

TEST(ResultsMatchLegacy, OnFramesOfTheClip) {
  const std::vector<cv::Mat> frames = ClipFrames();
  ASSERT_EQ(frames.size(), 10u);
  for (size_t i = 0; i < frames.size(); ++i) {
    ExpectSameAsLegacyInEveryMode(frames[i], "clip frame " + std::to_string(6 * i));
  }
}

TEST(ResultsMatchLegacy, OnPhotographsScaledToOddAndLargeSizes) {
  for (cv::Size size : {cv::Size(641, 479), cv::Size(333, 211), cv::Size(1280, 720)}) {
    ExpectSameAsLegacyInEveryMode(Photo("chambord_castle_640x480.jpg", size), "chambord");
  }
  ExpectSameAsLegacyInEveryMode(Photo("lincoln_memorial_640x343.jpg", cv::Size(639, 343)),
                                "lincoln");
}

// OpenCV 4.6's multi-scale transform fails an assertion when an edge pixel lies within the last
// rho step of the image diagonal from the origin, which many small sizes allow (3 x 13, 47 x 33,
// ...); the legacy call fails the same way. The sizes here are clear of it.
TEST(ResultsMatchLegacy, OnSmallAndNarrowFrames) {
  const cv::Size sizes[] = {{2, 2}, {3, 3},  {2, 100}, {100, 2}, {3, 40}, {5, 7},
                            {1, 1}, {1, 60}, {60, 1},  {0, 0},   {47, 31}};
  uint64_t seed = 1;
  for (cv::Size size : sizes) {
    for (int draw = 0; draw < 3; ++draw)
      ExpectSameAsLegacyInEveryMode(Noise(size, seed++), "noise");
    if (size.area() > 0) {
      ExpectSameAsLegacyInEveryMode(Photo("raccoon_640x480.jpg", size), "raccoon");
    }
  }
}

// Thin strips, where the multi-scale transform's diagonal and angle steps are far from the
// usual frame's; sizes clear of its far-corner assertion.
TEST(ResultsMatchLegacy, OnFramesOfExtremeAspectRatios) {
  for (cv::Size size : {cv::Size(4000, 8), cv::Size(8, 4000), cv::Size(3000, 16),
                        cv::Size(12, 1900), cv::Size(1900, 12)}) {
    ExpectSameAsLegacyInEveryMode(Photo("chambord_castle_640x480.jpg", size), "chambord");
  }
}

TEST(ResultsMatchLegacy, OnNoiseAndFlatFrames) {
  ExpectSameAsLegacyInEveryMode(Noise(cv::Size(320, 240), 7), "noise");
  ExpectSameAsLegacyInEveryMode(cv::Mat(240, 320, CV_8UC3, cv::Scalar(255, 0, 128)), "flat");
  ExpectSameAsLegacyInEveryMode(cv::Mat(240, 320, CV_8UC3, cv::Scalar::all(0)), "black");
}

}  // namespace
}  // namespace analysis
