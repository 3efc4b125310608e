#include "analysis/frame_cost.h"

#include <cmath>

#include "analysis/edge_stage.h"
#include "analysis/hough_lines.h"
#include "analysis/modes.h"

using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;

namespace {

// What a mode takes for each pixel, measured as peak resident sizes at 7680 x 4320 (binary noise,
// the densest edges found, some 40% of the pixels, and footage), less the buffers that grow with
// the shape, counted apart: bytes on the analysing thread, bytes of the images drawn, bytes of
// each thread of the contours mode's searches; and nanoseconds of one core.
struct PixelCosts {
  double bytes, drawn_bytes, search_bytes, nanoseconds;
};

PixelCosts PixelCostsOf(AnalysisMode mode) {
  switch (mode) {
    case AnalysisMode::kContours:
      return {7.9, 3, 6.1, 160};
    case AnalysisMode::kStandardHough:
      return {2.8, 6, 0, 30};
    case AnalysisMode::kProbabilisticHough:
      return {2.4, 6, 0, 30};
    case AnalysisMode::kMultiScaleHough:
      break;
  }
  return {2.4, 6, 0, 30};
}

// Nanoseconds of one core for a cell of an accumulator (cleared, added or searched), a standard
// transform's vote, a multi-scale sinusoid's step.
constexpr double kCellNanoseconds = 1, kVoteNanoseconds = 0.5, kStepNanoseconds = 0.6;

// The mean distance of the points of a width x height rectangle from its corner.
double MeanDistanceFromCorner(double width, double height) {
  if (width <= 0 || height <= 0) return 0;
  const double d = std::hypot(width, height);
  return d / 3 + width * width / (6 * height) * std::log((height + d) / width) +
         height * height / (6 * width) * std::log((width + d) / height);
}

// The multi-scale transform's coarse votes, at most, along every pixel's sinusoid: pi r / 4 steps
// of a pixel r from the corner, and 90 at the least (steps of 4 pixels and 2 degrees).
double MultiScaleSteps(cv::Size size) {
  const double pixels = static_cast<double>(size.area());
  return pixels * (CV_PI * MeanDistanceFromCorner(size.width, size.height) / 4 + 90);
}

// The longest the line search of a Hough mode may take beyond its pixels' own cost: its votes
// and its accumulator's cells.
double LineSearchSeconds(AnalysisMode mode, cv::Size size) {
  const double pixels = static_cast<double>(size.area());
  const double cells = static_cast<double>(LineSearchBytes(mode, size)) / sizeof(int);
  double nanoseconds = kCellNanoseconds * cells;
  if (mode == AnalysisMode::kStandardHough) nanoseconds += kVoteNanoseconds * 180 * pixels;
  if (mode == AnalysisMode::kMultiScaleHough) {
    // Then the standard transform, at 90 angles, when the votes pass in too many cells.
    nanoseconds += kStepNanoseconds * MultiScaleSteps(size) + kVoteNanoseconds * 90 * pixels;
  }
  return nanoseconds * 1e-9;
}

}  // namespace

FrameCost CostOf(const AnalysisSettings& settings, cv::Size size) {
  const PixelCosts per_pixel = PixelCostsOf(settings.mode);
  const double pixels = static_cast<double>(size.area());
  double bytes = (per_pixel.bytes + (settings.images ? per_pixel.drawn_bytes : 0)) * pixels;
  double seconds = per_pixel.nanoseconds * 1e-9 * pixels;
  double search_bytes = 0;
  if (RecordOf(settings.mode).edge_image) {
    bytes += static_cast<double>(EdgeStageRowBytes(size) + LineSearchBytes(settings.mode, size));
    seconds += LineSearchSeconds(settings.mode, size);
  } else {
    // A search's ring of magnitudes and row of strong peaks, whatever the rows.
    search_bytes = per_pixel.search_bytes * pixels + 14.0 * (size.width + 2);
    bytes += search_bytes;
  }
  return {static_cast<long long>(bytes), static_cast<long long>(search_bytes), seconds};
}

double MostSeconds(AnalysisMode mode) {
  return 2 * CostOf({mode, rectangulos::kDefaultThreshold, true}, cv::Size(7680, 4320)).seconds;
}

std::optional<std::string> ShapeRefusal(AnalysisMode mode, cv::Size size) {
  const FrameCost cost = CostOf({mode, rectangulos::kDefaultThreshold, true}, size);
  if (cost.bytes > kMostAnalysisBytes) {
    return "necesitaría " + std::to_string(cost.bytes / 1'000'000) +
           " MB de memoria, y el máximo es " + std::to_string(kMostAnalysisBytes / 1'000'000) +
           " MB";
  }
  if (cost.seconds > MostSeconds(mode)) {
    return "podría llevar hasta " + std::to_string(std::lround(cost.seconds)) +
           " s de cálculo, y el máximo es " + std::to_string(std::lround(MostSeconds(mode))) + " s";
  }
  return std::nullopt;
}

std::string ShapeRefusalMessage(cv::Size size, const std::string& cause) {
  return "El fotograma de " + std::to_string(size.width) + " x " + std::to_string(size.height) +
         " " + kShapeRefused + ": " + cause + ".";
}
