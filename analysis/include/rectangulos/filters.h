// Filters over what the analysis found: quadrilaterals by area and aspect, lines and segments by
// direction, segments by length. Applied after rectangulos::Analyse, to its result, so that the
// analysis itself stays what it is; each filter is off unless given. Plain functions over their
// arguments, any thread; what they return belongs to the caller.
#ifndef RECTANGULOS_FILTERS_H_
#define RECTANGULOS_FILTERS_H_

#include <optional>

#include "rectangulos/analysis.h"

namespace rectangulos {

/// The closed range low to high of a measure.
struct Range {
  double low = 0;
  double high = 0;
};

/// Which detections FilterDetections keeps: those that pass every filter given.
struct DetectionFilters {
  /// Quadrilaterals whose area (square pixels) is in the range; 0 <= low <= high.
  std::optional<Range> quad_area = std::nullopt;
  /// Quadrilaterals whose aspect (QuadrilateralAspect) is in the range; 1 <= low <= high.
  std::optional<Range> quad_aspect = std::nullopt;
  /// Lines and segments whose direction (LineDirection, SegmentDirection) is in the range, each
  /// end 0 to 180 degrees; a low above high wraps through 0: 170 to 10 keeps those within 10
  /// degrees of the horizontal.
  std::optional<Range> direction = std::nullopt;
  /// Segments at least this long, in pixels; 0 or more.
  std::optional<double> min_segment_length = std::nullopt;
};

/// Whether any filter is given.
bool AnyFilter(const DetectionFilters& filters);

/// The area of a quadrilateral of four vertices, in square pixels (the shoelace formula).
double QuadrilateralArea(const cv::Point* vertices);
/// The longer over the shorter of the mean lengths of its two pairs of opposite sides, 1 or more;
/// infinite when a pair has no length.
double QuadrilateralAspect(const cv::Point* vertices);
/// The direction of the line (rho, theta) on the screen, in degrees from the horizontal,
/// counter-clockwise, 0 to under 180: 90 - theta in degrees, to a ten-thousandth of a degree
/// (a horizontal line's theta, the float nearest pi / 2, gives 0), brought into that range.
double LineDirection(const cv::Vec2f& line);
/// The direction of the segment (x1, y1, x2, y2) on the screen, as LineDirection's.
double SegmentDirection(const cv::Vec4i& segment);
/// The length of the segment, in pixels.
double SegmentLength(const cv::Vec4i& segment);

/// found with only the detections that pass every filter given, in their order; its images as
/// they are (drawn with everything found). Throws std::invalid_argument for a filter out of the
/// ranges above or not finite.
FrameAnalysis FilterDetections(const FrameAnalysis& found, const DetectionFilters& filters);

}  // namespace rectangulos

#endif  // RECTANGULOS_FILTERS_H_
