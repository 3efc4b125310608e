// The filters after the analysis: each measure on shapes whose measure is known, which
// detections each filter keeps, in their order, and the filters refused.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "rectangulos/filters.h"

using rectangulos::DetectionFilters;
using rectangulos::FilterDetections;
using rectangulos::FrameAnalysis;
using rectangulos::QuadList;
using rectangulos::Range;

namespace {

// An axis-aligned rectangle as four vertices, in contour order.
QuadList Rectangle(int x, int y, int width, int height) {
  return {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
}

TEST(DetectionFilters, MeasuresShapesOfKnownAreaAspectDirectionAndLength) {
  const QuadList wide = Rectangle(10, 10, 100, 50);
  EXPECT_DOUBLE_EQ(rectangulos::QuadrilateralArea(wide.data()), 5000);
  EXPECT_DOUBLE_EQ(rectangulos::QuadrilateralAspect(wide.data()), 2);
  const QuadList diamond = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
  EXPECT_DOUBLE_EQ(rectangulos::QuadrilateralArea(diamond.data()), 5000);
  EXPECT_DOUBLE_EQ(rectangulos::QuadrilateralAspect(diamond.data()), 1);
  const QuadList flat = {{0, 0}, {10, 0}, {10, 0}, {0, 0}};
  EXPECT_TRUE(std::isinf(rectangulos::QuadrilateralAspect(flat.data())));

  const struct {
    cv::Vec2f line;
    double direction;
  } lines[] = {{{100, float(CV_PI / 2)}, 0},  // y = 100
               {{100, 0}, 90},                // x = 100
               {{0, float(CV_PI / 4)}, 45},   // normal down-right: rises to the right
               {{0, float(3 * CV_PI / 4)}, 135}};
  for (const auto& c : lines) {
    EXPECT_NEAR(rectangulos::LineDirection(c.line), c.direction, 1e-5) << c.line;
  }
  const struct {
    cv::Vec4i segment;
    double direction, length;
  } segments[] = {{{0, 0, 10, 0}, 0, 10},
                  {{10, 0, 0, 0}, 0, 10},
                  {{0, 10, 0, 0}, 90, 10},
                  {{0, 10, 10, 0}, 45, std::sqrt(200.0)},
                  {{0, 0, 10, 10}, 135, std::sqrt(200.0)},
                  {{3, 4, 3, 4}, 0, 0}};
  for (const auto& c : segments) {
    EXPECT_NEAR(rectangulos::SegmentDirection(c.segment), c.direction, 1e-9) << c.segment;
    EXPECT_DOUBLE_EQ(rectangulos::SegmentLength(c.segment), c.length) << c.segment;
  }
}

// Four quadrilaterals, four lines and four segments, each told apart by its measure.
FrameAnalysis Found() {
  FrameAnalysis found;
  for (const QuadList& quad : {Rectangle(0, 0, 100, 50), Rectangle(0, 0, 10, 10),
                               Rectangle(0, 0, 300, 100), Rectangle(0, 0, 40, 40)}) {
    found.quads.insert(found.quads.end(), quad.begin(), quad.end());
  }
  found.lines = {{5, float(CV_PI / 2)}, {6, 0}, {7, float(CV_PI / 2 - 0.1)}, {8, float(CV_PI / 4)}};
  found.segments = {{0, 0, 100, 0}, {0, 0, 0, 20}, {0, 0, 100, 3}, {0, 10, 30, 0}};
  found.annotated = cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(7));
  return found;
}

TEST(DetectionFilters, KeepsWhatPassesEveryFilterGivenInItsOrder) {
  const FrameAnalysis found = Found();
  const struct Case {
    const char* name;
    DetectionFilters filters;
    std::vector<int> quads, lines, segments;  // the indices kept
  } cases[] = {
      {"none", {}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"area 1000 to 5000", {Range{1000, 5000}}, {0, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"aspect 1 to 2", {std::nullopt, Range{1, 2}}, {0, 1, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"area and aspect", {Range{1000, 1e9}, Range{2.5, 3}}, {2}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"directions 80 to 100",
       {std::nullopt, std::nullopt, Range{80, 100}},
       {0, 1, 2, 3},
       {1},
       {1}},
      {"directions 170 to 10, through 0",
       {std::nullopt, std::nullopt, Range{170, 10}},
       {0, 1, 2, 3},
       {0, 2},
       {0, 2}},
      {"segments of 30 or more",
       {std::nullopt, std::nullopt, std::nullopt, 30.0},
       {0, 1, 2, 3},
       {0, 1, 2, 3},
       {0, 2, 3}},
      {"near horizontal and long",
       {std::nullopt, std::nullopt, Range{175, 5}, 100.0},
       {0, 1, 2, 3},
       {0},
       {0, 2}},
  };
  for (const Case& c : cases) {
    const FrameAnalysis kept = FilterDetections(found, c.filters);
    QuadList quads;
    for (int i : c.quads) quads.insert(quads.end(), &found.quads[4 * i], &found.quads[4 * i + 4]);
    std::vector<cv::Vec2f> lines;
    for (int i : c.lines) lines.push_back(found.lines[i]);
    std::vector<cv::Vec4i> segments;
    for (int i : c.segments) segments.push_back(found.segments[i]);
    EXPECT_EQ(kept.quads, quads) << c.name;
    EXPECT_EQ(kept.lines, lines) << c.name;
    EXPECT_EQ(kept.segments, segments) << c.name;
    EXPECT_EQ(kept.annotated.data, found.annotated.data) << c.name << ": the images as they are";
    EXPECT_EQ(rectangulos::AnyFilter(c.filters), c.name != std::string("none")) << c.name;
  }
}

TEST(DetectionFilters, RefusesFiltersOutOfTheirRanges) {
  const DetectionFilters wrong[] = {
      {Range{-1, 10}},
      {Range{10, 5}},
      {Range{0, INFINITY}},
      {std::nullopt, Range{0.5, 2}},
      {std::nullopt, Range{3, 2}},
      {std::nullopt, std::nullopt, Range{-1, 90}},
      {std::nullopt, std::nullopt, Range{0, 181}},
      {std::nullopt, std::nullopt, Range{NAN, 90}},
      {std::nullopt, std::nullopt, std::nullopt, -1.0},
      {std::nullopt, std::nullopt, std::nullopt, NAN},
  };
  for (const DetectionFilters& filters : wrong) {
    EXPECT_THROW(FilterDetections(Found(), filters), std::invalid_argument);
  }
}

}  // namespace
