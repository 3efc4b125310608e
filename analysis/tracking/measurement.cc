#include "analysis/tracking/measurement.h"

using rectangulos::TrackerSettings;

namespace analysis {
namespace {

// How many times rougher than a fitted one a finding's corners are, as measured on the clips
// of testing/sheet_clips.h: some 4 pixels off, where fitted ones are half a pixel.
constexpr double kUnfittedNoise = 4;

// The index of the detection's finding nearest reference, the first on a tie.
int NearestFinding(const Detection& detection, const Coordinates& reference,
                   const TrackGeometry& geometry) {
  int index = detection.findings[0].index;
  double nearest =
      geometry.Distance(geometry.Aligned(detection.findings[0].coordinates, reference), reference);
  for (const Finding& finding : detection.findings) {
    const double d = geometry.Distance(geometry.Aligned(finding.coordinates, reference), reference);
    if (d < nearest) nearest = d, index = finding.index;
  }
  return index;
}

}  // namespace

Measurement Measure(const Detection& detection, const Coordinates& reference, const cv::Mat& frame,
                    bool predicted, const TrackGeometry& geometry,
                    const TrackerSettings& settings) {
  Measurement m{geometry.Aligned(detection.mean, reference),
                NearestFinding(detection, reference, geometry),
                settings.measurement_noise,
                {}};
  if (geometry.kind() != ResultKind::kQuadrilaterals) return m;
  if (!frame.empty() && (settings.refine_corners || settings.best_crops)) {
    m.fit = FitEdges(frame, CornersOf(predicted ? reference : m.coordinates));
    if (!m.fit->fitted && predicted) m.fit = FitEdges(frame, CornersOf(m.coordinates));
  }
  if (settings.refine_corners && m.fit && m.fit->fitted) {
    m.coordinates = CoordinatesOf(m.fit->corners);
  } else {
    // A finding's own corners are a few pixels inside the outline, and differ from one
    // binarisation to another: a rougher measurement than corners fitted to the edges.
    m.sigma *= kUnfittedNoise;
  }
  return m;
}

}  // namespace analysis
