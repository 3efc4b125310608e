// The analysis as tuned: within the region, what passes the filters, drawn again with that alone;
// the same as AnalyseRegion followed by FilterDetections, in every mode.
#include "analysis/tuned_analysis.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "analysis/contours/quadrilateral_overlay.h"
#include "analysis/hough_lines.h"
#include "analysis/modes.h"
#include "testing/same_image.h"

using rectangulos::Analyse;
using rectangulos::AnalyseRegion;
using rectangulos::AnalysisSettings;
using rectangulos::DetectionFilters;
using rectangulos::FrameAnalysis;
using rectangulos::Range;

namespace analysis {
namespace {

// Rectangles of several sizes and a few slanted bars: something for every filter to leave out.
cv::Mat Scene() {
  cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(30, 30, 30));
  cv::rectangle(frame, cv::Rect(20, 20, 120, 60), cv::Scalar(220, 220, 220), cv::FILLED);
  cv::rectangle(frame, cv::Rect(170, 30, 40, 40), cv::Scalar(200, 180, 160), cv::FILLED);
  cv::rectangle(frame, cv::Rect(60, 130, 200, 80), cv::Scalar(160, 200, 220), cv::FILLED);
  cv::line(frame, {230, 20}, {300, 200}, cv::Scalar(250, 250, 250), 3);
  return frame;
}

TEST(TunedAnalyser, IsTheRegionsAnalysisFilteredAndDrawnAgainWithWhatIsKept) {
  const cv::Mat frame = Scene();
  const cv::Rect region(10, 10, 290, 220);
  DetectionFilters filters;
  filters.quad_area = Range{1000, 20000};
  filters.direction = Range{60, 120};
  filters.min_segment_length = 20;
  const FrameAnalyser tuned = TunedAnalyser(Analyse, region, filters);
  for (const ModeRecord& record : kModes) {
    SCOPED_TRACE(record.command_name);
    const AnalysisSettings settings{record.mode, 20};
    const FrameAnalysis all = AnalyseRegion(frame, settings, region);
    const FrameAnalysis want = rectangulos::FilterDetections(all, filters);
    const FrameAnalysis got = tuned(frame, settings);
    EXPECT_EQ(got.quads, want.quads);
    EXPECT_EQ(got.lines, want.lines);
    EXPECT_EQ(got.segments, want.segments);
    EXPECT_TRUE(SameImage(got.edges, all.edges));
    // Drawn again with what was kept alone, inside the region; the rest of the frame as it is.
    cv::Mat drawn = DrawQuadrilaterals(frame, want.quads);
    DrawSegments(want.segments, drawn);
    DrawLines(want.lines, drawn);
    cv::Mat expected = frame.clone();
    drawn(region).copyTo(expected(region));
    EXPECT_TRUE(SameImage(got.annotated, expected));
  }
}

TEST(TunedAnalyser, WithoutRegionOrFiltersIsTheAnalysisItself) {
  const cv::Mat frame = Scene();
  const FrameAnalyser tuned = TunedAnalyser(Analyse, std::nullopt, {});
  for (const ModeRecord& record : kModes) {
    SCOPED_TRACE(record.command_name);
    const FrameAnalysis want = Analyse(frame, {record.mode, 20});
    const FrameAnalysis got = tuned(frame, {record.mode, 20});
    EXPECT_EQ(got.quads, want.quads);
    EXPECT_EQ(got.lines, want.lines);
    EXPECT_EQ(got.segments, want.segments);
    EXPECT_TRUE(SameImage(got.annotated, want.annotated));
  }
}

TEST(TunedAnalyser, GivesTheAnalyserTheRegionCutOutAndRefusesOneOutsideTheFrame) {
  cv::Size seen;
  const FrameAnalyser recording = [&seen](const cv::Mat& frame, const AnalysisSettings& s) {
    seen = frame.size();
    return Analyse(frame, s);
  };
  const cv::Mat frame = Scene();
  TunedAnalyser(recording, cv::Rect(300, 200, 100, 100), {})(frame, {});
  EXPECT_EQ(seen, cv::Size(20, 40)) << "clipped to the frame";
  EXPECT_THROW(TunedAnalyser(recording, cv::Rect(320, 0, 10, 10), {})(frame, {}),
               std::invalid_argument);
}

}  // namespace
}  // namespace analysis
