#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "rectangulos/filters.h"

using rectangulos::DetectionFilters;
using rectangulos::FrameAnalysis;
using rectangulos::Range;

namespace {

constexpr double kDegreesPerRadian = 180 / CV_PI;

bool Finite(const Range& range) { return std::isfinite(range.low) && std::isfinite(range.high); }

void CheckFilters(const DetectionFilters& filters) {
  const auto check = [](bool ok, const char* what) {
    if (!ok) throw std::invalid_argument(what);
  };
  if (const auto& area = filters.quad_area) {
    check(Finite(*area) && area->low >= 0 && area->low <= area->high,
          "the area range must be finite, from 0 up, its low end at most its high one");
  }
  if (const auto& aspect = filters.quad_aspect) {
    check(Finite(*aspect) && aspect->low >= 1 && aspect->low <= aspect->high,
          "the aspect range must be finite, from 1 up, its low end at most its high one");
  }
  if (const auto& direction = filters.direction) {
    check(Finite(*direction) && direction->low >= 0 && direction->low <= 180 &&
              direction->high >= 0 && direction->high <= 180,
          "the direction range's ends must be 0 to 180 degrees");
  }
  if (const auto& length = filters.min_segment_length) {
    check(std::isfinite(*length) && *length >= 0, "the minimum length must be finite, 0 or more");
  }
}

bool InRange(double value, const std::optional<Range>& range) {
  return !range || (value >= range->low && value <= range->high);
}

// A direction's range wraps through 0 when its low end is above its high one.
bool InDirections(double direction, const std::optional<Range>& range) {
  if (!range || range->low <= range->high) return InRange(direction, range);
  return direction >= range->low || direction <= range->high;
}

// degrees to a ten-thousandth, brought into 0 to under 180. The rounding takes away a float
// theta's own error: the float nearest pi / 2, which a horizontal line has, is 2.5e-6 degrees
// past it.
double HalfTurn(double degrees) {
  double direction = std::fmod(std::round(degrees * 1e4) / 1e4, 180);
  if (direction < 0) direction += 180;
  return direction >= 180 ? 0 : direction;
}

double Distance(const cv::Point& a, const cv::Point& b) {
  return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

}  // namespace

bool rectangulos::AnyFilter(const DetectionFilters& filters) {
  return filters.quad_area || filters.quad_aspect || filters.direction ||
         filters.min_segment_length;
}

double rectangulos::QuadrilateralArea(const cv::Point* v) {
  double twice = 0;
  for (int i = 0; i < 4; ++i) {
    const cv::Point& a = v[i];
    const cv::Point& b = v[(i + 1) % 4];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::abs(twice) / 2;
}

double rectangulos::QuadrilateralAspect(const cv::Point* v) {
  const double across = (Distance(v[0], v[1]) + Distance(v[2], v[3])) / 2;
  const double down = (Distance(v[1], v[2]) + Distance(v[3], v[0])) / 2;
  const double shorter = std::min(across, down);
  return shorter > 0 ? std::max(across, down) / shorter : INFINITY;
}

double rectangulos::LineDirection(const cv::Vec2f& line) {
  return HalfTurn(90 - static_cast<double>(line[1]) * kDegreesPerRadian);
}

double rectangulos::SegmentDirection(const cv::Vec4i& s) {
  // The image's rows run down; on the screen, up is counter-clockwise.
  return HalfTurn(
      std::atan2(-(static_cast<double>(s[3]) - s[1]), static_cast<double>(s[2]) - s[0]) *
      kDegreesPerRadian);
}

double rectangulos::SegmentLength(const cv::Vec4i& s) {
  return Distance(cv::Point(s[0], s[1]), cv::Point(s[2], s[3]));
}

FrameAnalysis rectangulos::FilterDetections(const FrameAnalysis& found,
                                            const DetectionFilters& filters) {
  CheckFilters(filters);
  FrameAnalysis kept;
  kept.mode = found.mode;
  kept.annotated = found.annotated;
  kept.edges = found.edges;
  for (size_t i = 0; i + 3 < found.quads.size(); i += 4) {
    const cv::Point* quad = &found.quads[i];
    if (InRange(QuadrilateralArea(quad), filters.quad_area) &&
        InRange(QuadrilateralAspect(quad), filters.quad_aspect)) {
      kept.quads.insert(kept.quads.end(), quad, quad + 4);
    }
  }
  for (const cv::Vec2f& line : found.lines) {
    if (InDirections(LineDirection(line), filters.direction)) kept.lines.push_back(line);
  }
  for (const cv::Vec4i& segment : found.segments) {
    if (InDirections(SegmentDirection(segment), filters.direction) &&
        (!filters.min_segment_length || SegmentLength(segment) >= *filters.min_segment_length)) {
      kept.segments.push_back(segment);
    }
  }
  return kept;
}
