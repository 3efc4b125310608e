#include "analysis/frame_cost.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "analysis/edges/edge_stage.h"
#include "analysis/hough_lines.h"
#include "analysis/modes.h"

using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;

namespace analysis {
namespace {

// What a mode takes for each pixel beyond the buffers that grow with the shape, counted apart:
// bytes of the analysing thread, of the images drawn and of each thread of the contours mode's
// searches, measured as peak resident sizes at 7680 x 4320 on one core over binary noise (the
// densest edges found, some 40% of the pixels; footage takes a third of it in the Hough modes;
// the contours mode's further searches took 2.3 of their 6.1 there, 6.1 over footage); and
// nanoseconds of one core of the development machine, the Hough modes' as though every pixel
// were an edge (the votes apart, below).
struct PixelCosts {
  double bytes, drawn_bytes, search_bytes, nanoseconds;
};

PixelCosts PixelCostsOf(AnalysisMode mode) {
  switch (mode) {
    case AnalysisMode::kContours:
      return {10.1, 3, 6.1, 50};
    case AnalysisMode::kStandardHough:
      return {6.7, 6, 0, 20};
    case AnalysisMode::kProbabilisticHough:
      return {8.7, 6, 0, 150};
    case AnalysisMode::kMultiScaleHough:
      break;
  }
  return {8.6, 6, 0, 20};
}

// Nanoseconds of one core for a cell of an accumulator (cleared, added or searched) and for a vote
// of a pixel at one angle of the standard transform.
constexpr double kCellNanoseconds = 1, kVoteNanoseconds = 0.5;

// Nanoseconds of one core for a step of a multi-scale sinusoid: 0.6 while the coarse accumulator
// stays in the cache (7680 x 4320: 0.4 million cells), slower as it grows past it (measured 0.7
// at 1.1 million cells, 1 at 2.3, 1.35 at 4.5, 1.9 at 9 and 18).
double StepNanoseconds(cv::Size size) {
  const double cells = std::floor(std::hypot(size.width, size.height) / 4) * 180;
  return std::min(2.0, 0.6 + 0.16e-6 * cells);
}

// The mean distance of the points of a width x height rectangle from one of its corners.
double MeanDistanceFromCorner(double width, double height) {
  if (width <= 0 || height <= 0) return 0;
  const double d = std::hypot(width, height);
  return d / 3 + width * width / (6 * height) * std::log((height + d) / width) +
         height * height / (6 * width) * std::log((width + d) / height);
}

// The multi-scale transform's coarse votes along the sinusoids of every pixel: pi r / 4 steps
// for a pixel r from the corner, 90 at least (steps of 4 pixels and 2 degrees).
double MultiScaleSteps(cv::Size size) {
  const double pixels = static_cast<double>(size.area());
  return pixels * (CV_PI * MeanDistanceFromCorner(size.width, size.height) / 4 + 90);
}

// The longest the line search of a Hough mode may take beyond its pixels' own cost: its votes
// (every pixel an edge) and its accumulators' cells.
double LineSearchSeconds(AnalysisMode mode, cv::Size size) {
  const double pixels = static_cast<double>(size.area());
  const double cells = static_cast<double>(LineSearchBytes(mode, size, 1)) / sizeof(int);
  double nanoseconds = kCellNanoseconds * cells;
  switch (mode) {
    case AnalysisMode::kStandardHough:
      nanoseconds += kVoteNanoseconds * 180 * pixels;
      break;
    case AnalysisMode::kMultiScaleHough:
      // And the standard transform at 90 angles, when too many coarse cells pass.
      nanoseconds += StepNanoseconds(size) * MultiScaleSteps(size) + kVoteNanoseconds * 90 * pixels;
      break;
    case AnalysisMode::kContours:
    case AnalysisMode::kProbabilisticHough:
      break;
  }
  return nanoseconds * 1e-9;
}

// What refusing looks at: the images drawn, OpenCV's pool at its largest.
FrameCost RefusalCostOf(AnalysisMode mode, cv::Size size) {
  return CostOf({mode, rectangulos::kDefaultThreshold, true}, size, INT_MAX);
}

}  // namespace

FrameCost CostOf(const AnalysisSettings& settings, cv::Size size, int threads) {
  const PixelCosts per_pixel = PixelCostsOf(settings.mode);
  const double pixels = static_cast<double>(size.area());
  double bytes = (per_pixel.bytes + (settings.images ? per_pixel.drawn_bytes : 0)) * pixels;
  double seconds = per_pixel.nanoseconds * 1e-9 * pixels;
  double search_bytes = 0;
  if (RecordOf(settings.mode).edge_image) {
    bytes += static_cast<double>(EdgeStageRowBytes(size) +
                                 LineSearchBytes(settings.mode, size, threads));
    seconds += LineSearchSeconds(settings.mode, size);
  } else {
    // A search's ring of magnitudes and row of strong peaks, whatever the rows.
    search_bytes = per_pixel.search_bytes * pixels + 14.0 * (size.width + 2);
    bytes += search_bytes;
  }
  return {static_cast<long long>(bytes), static_cast<long long>(search_bytes), seconds};
}

std::optional<std::string> ShapeRefusal(AnalysisMode mode, cv::Size size) {
  const FrameCost cost = RefusalCostOf(mode, size);
  // Rounded up, so that what is refused never reads as the maximum itself.
  if (cost.bytes > kMostAnalysisBytes) {
    return "necesitaría " + std::to_string((cost.bytes + 999'999) / 1'000'000) +
           " MB de memoria, y el máximo es " + std::to_string(kMostAnalysisBytes / 1'000'000) +
           " MB";
  }
  if (cost.seconds > kMostAnalysisSeconds) {
    return "podría llevar hasta " + std::to_string(static_cast<long>(std::ceil(cost.seconds))) +
           " s de cálculo, y el máximo es " +
           std::to_string(static_cast<long>(kMostAnalysisSeconds)) + " s";
  }
  return std::nullopt;
}

std::string ShapeRefusalMessage(cv::Size size, const std::string& cause) {
  return "El fotograma de " + std::to_string(size.width) + " x " + std::to_string(size.height) +
         " " + kShapeRefused + ": " + cause + ".";
}

}  // namespace analysis
