#include "analysis/tracking/detections.h"

#include <algorithm>
#include <cmath>
#include <limits>

using rectangulos::FrameAnalysis;

namespace analysis {
namespace {

// Findings are counted in an int.
constexpr size_t kMostFindings = std::numeric_limits<int>::max();

bool AllFinite(const Coordinates& c) {
  return std::all_of(c.val, c.val + 8, [](double v) { return std::isfinite(v); });
}

// Whether two boxes lie within margin of each other on every side, as the boxes of two
// duplicates do: each point of one within the margin of a point of the other.
bool BoxesNear(const cv::Rect2d& a, const cv::Rect2d& b, double margin) {
  return std::fabs(a.x - b.x) <= margin && std::fabs(a.y - b.y) <= margin &&
         std::fabs(a.br().x - b.br().x) <= margin && std::fabs(a.br().y - b.br().y) <= margin;
}

// The first detection that coordinates is a duplicate of, or none.
Detection* DetectionOf(const Coordinates& coordinates, const cv::Rect2d& box,
                       const TrackGeometry& geometry, std::vector<Detection>& detections) {
  for (Detection& detection : detections) {
    if (!BoxesNear(box, detection.box, geometry.duplicate_margin())) continue;
    const Coordinates& first = detection.findings.front().coordinates;
    if (geometry.Duplicates(geometry.Aligned(coordinates, first), first)) return &detection;
  }
  return nullptr;
}

void TakeMeans(std::vector<Detection>& detections) {
  for (Detection& detection : detections) {
    Coordinates sum;
    for (const Finding& finding : detection.findings) sum += finding.coordinates;
    detection.mean = sum * (1.0 / static_cast<double>(detection.findings.size()));
  }
}

}  // namespace

int FindingCount(const FrameAnalysis& found, ResultKind kind) {
  switch (kind) {
    case ResultKind::kQuadrilaterals:
      return static_cast<int>(std::min<size_t>(found.quads.size() / 4, kMostFindings));
    case ResultKind::kLines:
      return static_cast<int>(std::min<size_t>(found.lines.size(), kMostFindings));
    case ResultKind::kSegments:
      return static_cast<int>(std::min<size_t>(found.segments.size(), kMostFindings));
  }
  return 0;
}

std::vector<Detection> ReadDetections(const FrameAnalysis& found, const TrackGeometry& geometry,
                                      int max_findings, int max_objects) {
  std::vector<Detection> detections;
  const int count = std::min(FindingCount(found, geometry.kind()), max_findings);
  for (int i = 0; i < count; ++i) {
    const Coordinates coordinates = geometry.Finding(found, i);
    if (!AllFinite(coordinates)) continue;
    const cv::Rect2d box = geometry.Box(coordinates);
    if (Detection* same = DetectionOf(coordinates, box, geometry, detections)) {
      const Coordinates& first = same->findings.front().coordinates;
      same->findings.push_back({i, geometry.Aligned(coordinates, first)});
    } else if (static_cast<int>(detections.size()) < max_objects) {
      detections.push_back({{{i, coordinates}}, Coordinates(), box});
    }
  }
  TakeMeans(detections);
  return detections;
}

}  // namespace analysis
