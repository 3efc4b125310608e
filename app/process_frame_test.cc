#include "app/process_frame.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "analysis/modes.h"
#include "app/fake_seams.h"
#include "testing/same_image.h"

using analysis::FrameAnalyser;
using analysis::kModes;
using analysis::ModeRecord;
using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace {

cv::Mat FrameWithSquare() {
  cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(40, 40, 40));
  cv::rectangle(frame, cv::Rect(80, 60, 140, 100), cv::Scalar(200, 180, 160), cv::FILLED);
  return frame;
}

TEST(ProcessFrame, ShowsWhatTheAnalysisDrewAndTheEdgesOfTheHoughModes) {
  const cv::Mat frame = FrameWithSquare();
  for (const ModeRecord& record : kModes) {
    const AnalysisMode mode = record.mode;
    RecordingDisplay display;
    const FrameAnalysis found = ProcessFrame(frame, {mode, 10});
    ShowFrameAnalysis(found, display);
    const FrameAnalysis expected = Analyse(frame, {mode, 10});
    EXPECT_EQ(found.quads, expected.quads);
    EXPECT_EQ(found.lines, expected.lines);
    EXPECT_EQ(found.segments, expected.segments);
    EXPECT_TRUE(SameImage(display.images[kQuadsWindow], expected.annotated));
    if (!record.edge_image) {
      EXPECT_EQ(display.show_count.count(kEdgesWindow), 0u) << "the edge window is left alone";
    } else {
      EXPECT_TRUE(SameImage(display.images[kEdgesWindow], expected.edges));
    }
  }
}

TEST(ProcessFrame, GivesTheSettingsToTheAnalysis) {
  std::vector<AnalysisSettings> asked;
  const FrameAnalyser recording = [&asked](const cv::Mat& frame, const AnalysisSettings& s) {
    asked.push_back(s);
    return Analyse(frame, s);
  };
  for (auto [mode, slider] :
       {std::pair{AnalysisMode::kProbabilisticHough, 7}, std::pair{AnalysisMode::kContours, 99}}) {
    EXPECT_EQ(ProcessFrame(FrameWithSquare(), {mode, slider}, recording).mode, mode);
  }
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].mode, AnalysisMode::kProbabilisticHough);
  EXPECT_EQ(asked[0].threshold, 7);
  EXPECT_EQ(asked[1].mode, AnalysisMode::kContours);
  EXPECT_EQ(asked[1].threshold, 99);
}

TEST(ProcessFrame, LeavesAnEmptyFrameAndTheWindowsAlone) {
  bool analysed = false;
  const FrameAnalyser recording = [&analysed](const cv::Mat& frame, const AnalysisSettings& s) {
    analysed = true;
    return Analyse(frame, s);
  };
  const FrameAnalysis found = ProcessFrame(cv::Mat(), {AnalysisMode::kStandardHough}, recording);
  EXPECT_FALSE(analysed);
  EXPECT_EQ(found.mode, AnalysisMode::kStandardHough);
  RecordingDisplay display;
  ShowFrameAnalysis(found, display);
  EXPECT_TRUE(display.show_count.empty());
}

}  // namespace
