// A region of the frame: its analysis is the legacy analysis of the frame cut to the region,
// moved by the region's corner, in every mode; the images are the frame's, the region's drawing
// in its place.
#include "analysis/frame_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>

#include "testing/legacy_analysis.h"
#include "testing/same_image.h"

using rectangulos::Analyse;
using rectangulos::AnalyseRegion;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;
using rectangulos::QuadList;

namespace analysis {
namespace {

cv::Mat Photo(const char* name, cv::Size size) {
  const cv::Mat photo = cv::imread(std::string(RECTANGULOS_MEDIA_DIR) + "/" + name);
  cv::Mat scaled;
  cv::resize(photo, scaled, size, 0, 0, cv::INTER_AREA);
  return scaled;
}

// The legacy analysis of frame cut to region (clipped already), in the frame's coordinates:
// the definition the region is held to.
FrameAnalysis LegacyInFrame(const cv::Mat& frame, const cv::Rect& region, int mode, int slider) {
  const cv::Mat crop = frame(region).clone();
  FrameAnalysis expected;
  const int x0 = region.x, y0 = region.y;
  if (mode == 0) {
    expected.quads = legacy::FindQuadrilaterals(crop);
    for (cv::Point& p : expected.quads) p += cv::Point(x0, y0);
  } else if (mode == 2) {
    expected.segments = legacy::FindSegments(legacy::DetectEdges(crop), slider);
    for (cv::Vec4i& s : expected.segments) s += cv::Vec4i(x0, y0, x0, y0);
  } else {
    expected.lines =
        legacy::FindLines(legacy::DetectEdges(crop), static_cast<AnalysisMode>(mode), slider);
    for (cv::Vec2f& line : expected.lines) {
      const double theta = line[1];
      line[0] = static_cast<float>(double{line[0]} + x0 * std::cos(theta) + y0 * std::sin(theta));
    }
  }
  return expected;
}

void ExpectRegionAsLegacy(const cv::Mat& frame, const cv::Rect& region, const cv::Rect& clipped,
                          int mode, int slider) {
  const AnalysisSettings settings{static_cast<AnalysisMode>(mode), slider};
  const FrameAnalysis found = AnalyseRegion(frame, settings, region);
  const FrameAnalysis expected = LegacyInFrame(frame, clipped, mode, slider);
  const std::string where = "region " + std::to_string(region.x) + "," + std::to_string(region.y) +
                            "," + std::to_string(region.width) + "," +
                            std::to_string(region.height) + " mode " + std::to_string(mode) +
                            " slider " + std::to_string(slider);
  EXPECT_EQ(found.quads, expected.quads) << where;
  EXPECT_EQ(found.segments, expected.segments) << where;
  EXPECT_EQ(found.lines, expected.lines) << where;

  // The images: the frame's size, the region's own drawing in its place, the rest untouched.
  const FrameAnalysis alone = Analyse(frame(clipped).clone(), settings);
  ASSERT_EQ(found.annotated.size(), frame.size()) << where;
  EXPECT_TRUE(SameImage(found.annotated(clipped), alone.annotated)) << where;
  cv::Mat outside = frame.clone();
  alone.annotated.copyTo(outside(clipped));
  EXPECT_TRUE(SameImage(found.annotated, outside)) << where;
  if (mode == 0) {
    EXPECT_TRUE(found.edges.empty()) << where;
    return;
  }
  cv::Mat edges = cv::Mat::zeros(frame.size(), CV_8UC3);
  alone.edges.copyTo(edges(clipped));
  EXPECT_TRUE(SameImage(found.edges, edges)) << where;
}

// Regions whose cut-out sizes are clear of OpenCV 4.6's far-corner assertion in the legacy
// multi-scale call (results_match_legacy_test.cc).
TEST(FrameRegion, FindsWhatTheLegacyCallsFindInTheCroppedFrameMovedByItsCorner) {
  const cv::Mat frame = Photo("chambord_castle_640x480.jpg", cv::Size(640, 480));
  const struct Case {
    cv::Rect region, clipped;
  } cases[] = {
      {{100, 60, 320, 240}, {100, 60, 320, 240}},    // inside
      {{0, 0, 640, 480}, {0, 0, 640, 480}},          // the whole frame
      {{400, 300, 400, 300}, {400, 300, 240, 180}},  // past the bottom right corner
      {{-50, -30, 370, 270}, {0, 0, 320, 240}},      // before the top left one
      {{637, 10, 100, 100}, {637, 10, 3, 100}},      // a strip at the right edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    ExpectRegionAsLegacy(frame, c.region, c.clipped, 0, 40);
    for (int slider : {10, 40}) {
      for (int mode : {1, 2, 3}) ExpectRegionAsLegacy(frame, c.region, c.clipped, mode, slider);
    }
  }
}

TEST(FrameRegion, ClipsWithoutOverflowAndGivesNothingOutsideTheFrame) {
  const cv::Size frame(640, 480);
  const struct Case {
    cv::Rect region, clipped;
  } cases[] = {
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
      {{600, 450, 100, 100}, {600, 450, 40, 30}},
      {{INT32_MAX - 5, 0, INT32_MAX, 10}, {}},
      {{-INT32_MAX, -INT32_MAX, INT32_MAX, INT32_MAX}, {}},
      {{-10, -10, INT32_MAX, INT32_MAX}, {0, 0, 640, 480}},
      {{640, 0, 10, 10}, {}},
      {{0, 480, 10, 10}, {}},
      {{10, 10, 0, 5}, {}},
      {{10, 10, 5, -3}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClippedRegion(c.region, frame), c.clipped) << c.region;
}

TEST(FrameRegion, ARegionWithNoPixelOfTheFrameIsRefused) {
  const cv::Mat frame(120, 160, CV_8UC3, cv::Scalar::all(90));
  for (const cv::Rect& region : {cv::Rect(160, 0, 10, 10), cv::Rect(0, 0, 0, 10),
                                 cv::Rect(-20, -20, 20, 20), cv::Rect(5, 5, 10, -1)}) {
    EXPECT_THROW(AnalyseRegion(frame, {}, region), std::invalid_argument) << region;
  }
  EXPECT_THROW(AnalyseRegion(cv::Mat(), {}, cv::Rect(0, 0, 10, 10)), std::invalid_argument)
      << "an empty frame";
  AnalysisSettings wrong;
  wrong.threshold = 0;
  EXPECT_THROW(AnalyseRegion(frame, wrong, cv::Rect(0, 0, 10, 10)), std::invalid_argument)
      << "a threshold out of range, as Analyse refuses it";
}

TEST(FrameRegion, WithoutImagesFindsTheSameAndDrawsNothing) {
  const cv::Mat frame = Photo("raccoon_640x480.jpg", cv::Size(640, 480));
  for (int mode : {0, 1, 2, 3}) {
    AnalysisSettings settings{static_cast<AnalysisMode>(mode), 20};
    const cv::Rect region(50, 40, 300, 200);
    const FrameAnalysis drawn = AnalyseRegion(frame, settings, region);
    settings.images = false;
    const FrameAnalysis bare = AnalyseRegion(frame, settings, region);
    EXPECT_EQ(bare.quads, drawn.quads) << mode;
    EXPECT_EQ(bare.lines, drawn.lines) << mode;
    EXPECT_EQ(bare.segments, drawn.segments) << mode;
    EXPECT_TRUE(bare.annotated.empty() && bare.edges.empty()) << mode;
  }
}

}  // namespace
}  // namespace analysis
