// A frame's findings as the objects a Tracker matches: the contours mode finds one outline in
// several channels and binarisations, the Hough transforms one line in neighbouring cells, so
// findings that are one object found several times are merged into one detection first. The
// work is bounded: at most max_findings findings are read and at most max_objects detections
// made, each finding tested against the detections made before it. A value; any thread.
#ifndef ANALYSIS_TRACKING_DETECTIONS_H_
#define ANALYSIS_TRACKING_DETECTIONS_H_

#include <vector>

#include "analysis/tracking/track_geometry.h"
#include "rectangulos/analysis.h"

namespace analysis {

/// One of a detection's findings.
struct Finding {
  /// Its index among the frame's findings of its kind.
  int index;
  /// Its coordinates, corresponding to its detection's first finding.
  Coordinates coordinates;
};

/// One object as found in a frame.
struct Detection {
  /// Its findings, the first first: one is a duplicate of the first when TrackGeometry says so.
  std::vector<Finding> findings;
  /// The mean of the findings' coordinates.
  Coordinates mean;
  /// The box of the first finding, for a quick test of which findings may be duplicates.
  cv::Rect2d box;
};

/// How many findings of the geometry's kind found holds.
int FindingCount(const rectangulos::FrameAnalysis& found, ResultKind kind);

/// The detections of found's findings of the geometry's kind, in the order of their first
/// findings: a finding joins the first detection whose first finding it duplicates, else makes
/// a new one while there are fewer than max_objects. Findings with a coordinate that is not
/// finite are left out, as are those after the first max_findings.
std::vector<Detection> ReadDetections(const rectangulos::FrameAnalysis& found,
                                      const TrackGeometry& geometry, int max_findings,
                                      int max_objects);

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_DETECTIONS_H_
