#include <gtest/gtest.h>

#include <cstddef>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/modes.h"
#include "rectangulos/analysis.h"
#include "testing/legacy_analysis.h"
#include "testing/same_image.h"

using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace analysis {
namespace {

// The modes that search an edge image.
std::vector<AnalysisMode> HoughModes() {
  std::vector<AnalysisMode> modes;
  for (const ModeRecord& record : kModes) {
    if (record.edge_image) modes.push_back(record.mode);
  }
  return modes;
}

cv::Mat FrameWithSquare() {
  cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(40, 40, 40));
  cv::rectangle(frame, cv::Rect(80, 60, 140, 100), cv::Scalar(200, 180, 160), cv::FILLED);
  return frame;
}

TEST(Version, IsTheLibrarysVersionMadeOfItsThreeNumbers) {
  EXPECT_STREQ(rectangulos::Version(), RECTANGULOS_VERSION);
  EXPECT_EQ(std::to_string(RECTANGULOS_VERSION_MAJOR) + "." +
                std::to_string(RECTANGULOS_VERSION_MINOR) + "." +
                std::to_string(RECTANGULOS_VERSION_PATCH),
            RECTANGULOS_VERSION);
}

// Programs built against 1.0 allocate and pass AnalysisSettings themselves: its fields, their
// places and its size stay what 1.0 made them (a region is AnalyseRegion's argument).
TEST(AnalysisSettings, KeepsTheLayoutOfVersion1_0) {
  EXPECT_EQ(offsetof(AnalysisSettings, mode), 0u);
  EXPECT_EQ(offsetof(AnalysisSettings, threshold), sizeof(int));
  EXPECT_EQ(offsetof(AnalysisSettings, images), 2 * sizeof(int));
  EXPECT_EQ(sizeof(AnalysisSettings), 3 * sizeof(int));
  EXPECT_EQ(alignof(AnalysisSettings), alignof(int));
}

TEST(Analyse, ContoursModeReturnsAMarkedCopyAndNoEdges) {
  const cv::Mat frame = FrameWithSquare();
  const cv::Mat original = frame.clone();
  const FrameAnalysis found = Analyse(frame, {AnalysisMode::kContours, 40});
  EXPECT_EQ(found.mode, AnalysisMode::kContours);
  EXPECT_FALSE(found.quads.empty());
  EXPECT_TRUE(SameImage(frame, original));
  EXPECT_TRUE(found.edges.empty());
  EXPECT_EQ(found.annotated.at<cv::Vec3b>(60, 150), cv::Vec3b(0, 255, 0)) << "green outline";
  EXPECT_EQ(found.annotated.at<cv::Vec3b>(110, 150), cv::Vec3b(200, 180, 160));
}

TEST(Analyse, HoughModesReturnTheCompleteEdgesAndTheLinesDrawnOnACopy) {
  for (AnalysisMode mode : HoughModes()) {
    const cv::Mat frame = FrameWithSquare();
    const cv::Mat original = frame.clone();
    const FrameAnalysis found = Analyse(frame, {mode, 10});
    const int m = static_cast<int>(mode);
    EXPECT_EQ(found.mode, mode);
    EXPECT_FALSE(found.segments.empty() && found.lines.empty()) << m;
    EXPECT_TRUE(SameImage(frame, original)) << m;
    EXPECT_FALSE(SameImage(found.annotated, original)) << m;
    ASSERT_EQ(found.edges.type(), CV_8UC3);
    // The edge image is complete and uncoloured: the outline of the square, white on black.
    EXPECT_EQ(cv::countNonZero(found.edges(cv::Rect(150, 58, 1, 4)).reshape(1)), 3) << m;
    EXPECT_EQ(cv::countNonZero(found.edges(cv::Rect(100, 80, 100, 60)).reshape(1)), 0) << m;
  }
}

TEST(Analyse, WithoutImagesFindsTheSameAndDrawsNothing) {
  const cv::Mat frame = FrameWithSquare();
  for (const ModeRecord& record : kModes) {
    const AnalysisMode mode = record.mode;
    const FrameAnalysis drawn = Analyse(frame, {mode, 10});
    const FrameAnalysis found = Analyse(frame, {mode, 10, false});
    const int m = static_cast<int>(mode);
    EXPECT_EQ(found.quads, drawn.quads) << m;
    EXPECT_EQ(found.lines, drawn.lines) << m;
    EXPECT_EQ(found.segments, drawn.segments) << m;
    EXPECT_TRUE(found.annotated.empty()) << m;
    EXPECT_TRUE(found.edges.empty()) << m;
  }
}

TEST(Analyse, AFrameWithoutEdgesGivesABlackEdgeImageAndAnUnmarkedCopy) {
  const cv::Mat frame(120, 160, CV_8UC3, cv::Scalar(10, 120, 230));
  for (AnalysisMode mode : HoughModes()) {
    const FrameAnalysis found = Analyse(frame, {mode, 1});
    EXPECT_TRUE(SameImage(found.annotated, frame));
    EXPECT_EQ(cv::countNonZero(found.edges.reshape(1)), 0);
  }
}

TEST(Analyse, ReturnsFramesUnderTwoPixelsUnmarkedInEveryMode) {
  for (cv::Size size : {cv::Size(1, 1), cv::Size(1, 480), cv::Size(640, 1)}) {
    cv::Mat frame(size, CV_8UC3, cv::Scalar(0, 0, 0));
    frame.col(0).setTo(cv::Scalar::all(255));
    for (const ModeRecord& record : kModes) {
      const AnalysisMode mode = record.mode;
      const FrameAnalysis found = Analyse(frame, {mode, 1});
      EXPECT_TRUE(found.quads.empty() && found.lines.empty() && found.segments.empty());
      EXPECT_TRUE(SameImage(found.annotated, frame)) << size << " " << static_cast<int>(mode);
    }
  }
  const FrameAnalysis empty = Analyse(cv::Mat(), {AnalysisMode::kStandardHough, 40});
  EXPECT_TRUE(empty.annotated.empty() && empty.edges.empty() && empty.lines.empty());
}

TEST(Analyse, TakesFramesOfExtremeAspectInEveryMode) {
  // Past 32,767 pixels on a side OpenCV's probabilistic transform overflows, and some 20,000
  // pixels across its multi-scale transform fails an assertion.
  for (cv::Size size : {cv::Size(4, 40000), cv::Size(40000, 4), cv::Size(1, 100000),
                        cv::Size(100000, 1), cv::Size(2, 4096), cv::Size(4096, 2)}) {
    cv::Mat frame(size, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
    for (const ModeRecord& record : kModes) {
      const AnalysisMode mode = record.mode;
      FrameAnalysis found;
      EXPECT_NO_THROW(found = Analyse(frame, {mode, 1})) << size << " " << static_cast<int>(mode);
      EXPECT_EQ(found.annotated.size(), size) << size << " " << static_cast<int>(mode);
    }
  }
}

// Strips one pixel past their mode's limits (docs/command.md, "Memory"): refused before anything is
// allocated for them, with the reason in Spanish.
TEST(Analyse, RefusesAFrameOfAShapeItsModeCannotAnalyse) {
  const std::string refused = " tiene una forma que este modo no puede analizar: ";
  const std::string memory = "necesitaría 1001 MB de memoria, y el máximo es 1000 MB.";
  const std::string time = "podría llevar hasta 201 s de cálculo, y el máximo es 200 s.";
  const struct {
    AnalysisMode mode;
    cv::Size size;
    std::string message;
  } cases[] = {
      {AnalysisMode::kStandardHough, {451119, 1}, "El fotograma de 451119 x 1" + refused + memory},
      {AnalysisMode::kStandardHough, {2, 342066}, "El fotograma de 2 x 342066" + refused + memory},
      {AnalysisMode::kProbabilisticHough,
       {1, 4034529},
       "El fotograma de 1 x 4034529" + refused + memory},
      {AnalysisMode::kMultiScaleHough, {504371, 1}, "El fotograma de 504371 x 1" + refused + time},
      {AnalysisMode::kMultiScaleHough, {2, 356607}, "El fotograma de 2 x 356607" + refused + time},
      {AnalysisMode::kContours, {2, 26041666}, "El fotograma de 2 x 26041666" + refused + memory},
  };
  for (const auto& c : cases) {
    const cv::Mat frame(c.size, CV_8UC3, cv::Scalar::all(0));
    for (const bool images : {true, false}) {
      try {
        Analyse(frame, {c.mode, 40, images});
        ADD_FAILURE() << c.message;
      } catch (const std::length_error& refusal) {
        EXPECT_EQ(refusal.what(), c.message);
      }
    }
  }
}

TEST(Analyse, RefusesWhatItCannotAnalyse) {
  const cv::Mat frame = FrameWithSquare();
  const struct {
    const char* what;
    cv::Mat frame;
    AnalysisSettings settings;
  } cases[] = {
      {"grey frame", cv::Mat(10, 10, CV_8UC1), {AnalysisMode::kContours, 40}},
      {"float frame", cv::Mat(10, 10, CV_32FC3), {AnalysisMode::kContours, 40}},
      {"four channels", cv::Mat(10, 10, CV_8UC4), {AnalysisMode::kStandardHough, 40}},
      {"mode 7", frame, {static_cast<AnalysisMode>(7), 40}},
      {"mode -1", frame, {static_cast<AnalysisMode>(-1), 40}},
      {"threshold 0", frame, {AnalysisMode::kStandardHough, 0}},
      {"threshold 101", frame, {AnalysisMode::kContours, 101}},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(Analyse(c.frame, c.settings), std::invalid_argument) << c.what;
  }
}

TEST(Analyse, FindsWhatTheLegacyCallsFindOnPhotographs) {
  for (const char* name :
       {"chambord_castle_640x480.jpg", "lincoln_memorial_640x343.jpg", "raccoon_640x480.jpg"}) {
    const cv::Mat photo = cv::imread(std::string(RECTANGULOS_MEDIA_DIR) + "/" + name);
    ASSERT_FALSE(photo.empty()) << name;
    for (const ModeRecord& record : kModes) {
      SCOPED_TRACE(std::string(name) + " " + record.command_name);
      const FrameAnalysis found = Analyse(photo, {record.mode, 40});
      const legacy::Found expected = legacy::Analyse(photo, record.mode, 40);
      EXPECT_EQ(found.quads, expected.quads);
      EXPECT_EQ(found.lines, expected.lines);
      EXPECT_EQ(found.segments, expected.segments);
      cv::Mat edges_bgr;
      if (!expected.edges.empty()) cv::cvtColor(expected.edges, edges_bgr, cv::COLOR_GRAY2BGR);
      EXPECT_TRUE(SameImage(found.edges, edges_bgr));
    }
  }
}

}  // namespace
}  // namespace analysis
