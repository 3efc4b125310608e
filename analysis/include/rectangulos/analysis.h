// Finding rectangles and straight lines in video frames: the frame analysis of Detección de
// rectángulos, as a library, in namespace rectangulos. Analyse and DistinctQuadrilaterals depend
// on their arguments alone and may run on several threads at once; what they return belongs to
// the caller. The contours mode spreads its work over OpenCV's thread pool and keeps working
// buffers with each thread between calls.
#ifndef RECTANGULOS_ANALYSIS_H_
#define RECTANGULOS_ANALYSIS_H_

#include <opencv2/core.hpp>
#include <vector>

#include "rectangulos/version.h"

namespace rectangulos {

/// The version of the library loaded, "MAJOR.MINOR.PATCH"; RECTANGULOS_VERSION is that of the
/// header compiled against.
const char* Version();

/// What a frame is searched for.
enum class AnalysisMode {
  /// Convex, nearly right-angled quadrilaterals, by contour analysis (no threshold).
  kContours = 0,
  /// Straight lines by the standard Hough transform.
  kStandardHough = 1,
  /// Line segments by the probabilistic Hough transform.
  kProbabilisticHough = 2,
  /// Straight lines by the multi-scale Hough transform.
  kMultiScaleHough = 3,
};

/// The range of AnalysisSettings::threshold, and its value unless one is given.
inline constexpr int kMinThreshold = 1;
inline constexpr int kMaxThreshold = 100;
inline constexpr int kDefaultThreshold = 40;

/// How a frame is analysed.
struct AnalysisSettings {
  AnalysisMode mode = AnalysisMode::kContours;
  /// kMinThreshold to kMaxThreshold: a line needs more votes than 3 × threshold (standard),
  /// threshold (probabilistic) or 6 × threshold (multi-scale; at most 255 votes are counted, so
  /// from 43 on it finds nothing). The contours mode does not use it.
  int threshold = kDefaultThreshold;
  /// Whether the annotated copy and the edge image are made. Callers that keep only what was
  /// found (a batch run saving detections) leave them out: drawing and copying full frames is a
  /// good part of a Hough mode's time.
  bool images = true;
};

/// Vertices of the detected quadrilaterals, four consecutive points each, in contour order.
using QuadList = std::vector<cv::Point>;

/// What the analysis of one frame found and drew.
struct FrameAnalysis {
  AnalysisMode mode = AnalysisMode::kContours;
  /// The quadrilaterals (contours mode); one outline may be found several times, from several
  /// colour channels and binarisations.
  QuadList quads;
  /// (rho, theta) of the lines, at most 100 (standard and multi-scale modes).
  std::vector<cv::Vec2f> lines;
  /// (x1, y1, x2, y2) of the segments (probabilistic mode).
  std::vector<cv::Vec4i> segments;
  /// A copy of the frame with what was found drawn on it: quadrilaterals in green, lines in
  /// red, segments in cyan; empty without AnalysisSettings::images.
  cv::Mat annotated;
  /// The Canny edge image the Hough modes search, as 8-bit BGR; empty in the contours mode and
  /// without AnalysisSettings::images.
  cv::Mat edges;
};

/// Analyses an 8-bit BGR frame stored top row first. Throws std::invalid_argument for a frame
/// of another type, a mode outside AnalysisMode or a threshold outside 1 to 100. An empty frame
/// gives empty images; a frame under 2 pixels wide or high is analysed as having nothing.
///
/// What a frame takes is known from its width and height before anything is allocated: its
/// memory grows with its pixels and, in the Hough modes, with its width plus height (their
/// accumulators), and the multi-scale mode's time with its pixels times their distance from the
/// corner. A frame is analysed when it needs at most 1 GB (10^9 bytes, the images returned
/// included; the rest counted as binary noise, the densest edges found, takes) and at most 200 s
/// of one core of the development machine whatever it holds
/// (7680 x 4320 needs up to some 760 MB and, in the multi-scale mode, 85 s; 2 s to 5 s in the
/// others); for another, Analyse throws std::length_error, whose what() says in Spanish which
/// frame and why: "El fotograma de 2000000 x 1 tiene una forma que este modo no puede analizar:
/// necesitaría 4434 MB de memoria, y el máximo es 1000 MB.". The same whatever the threshold,
/// the images or the threads. Every frame of up to 33,177,600 pixels (7680 x 4320) and up to
/// 10:1 aspect is analysed in every mode; of strips, the longest analysed are 451,118 x 1 and
/// 338,361 x 2 (standard), 3,676,668 x 1 (probabilistic), 504,370 x 1 and 356,606 x 2
/// (multi-scale) and 30,120,481 x 1 (contours), and as many down as across, give or take a few
/// thousand pixels in the standard and probabilistic modes (docs/command.md, "Memory").
FrameAnalysis Analyse(const cv::Mat& frame, const AnalysisSettings& settings);

/// Analyses the part of frame at region alone (since 1.1), in the frame's pixels: (x, y) its top
/// left corner, then its width and height, clipped to the frame. What is found is given in the
/// frame's coordinates: Analyse of the frame cut to the region, its quadrilaterals and segments
/// moved by the region's corner (x0, y0), its lines (rho, theta) kept at theta with
/// rho' = rho + x0·cos(theta) + y0·sin(theta), computed in double and rounded to float. The
/// images are the frame's size: the annotated copy shows the region's drawing in its place and
/// the rest of the frame as it is, the edge image black outside the region. Throws as Analyse
/// does, and std::invalid_argument for a region with no pixel of the frame (a width or height
/// under 1, wholly outside it, or any region of an empty frame); the limits of a frame's shape
/// are those of the region cut out. A distinct name rather than an overload of Analyse, so that
/// a program passing &Analyse as a function still compiles.
FrameAnalysis AnalyseRegion(const cv::Mat& frame, const AnalysisSettings& settings,
                            const cv::Rect& region);

/// How far apart, in pixels, the corners of two found quadrilaterals may lie for them to count
/// as one rectangle: the contours mode finds one outline in several channels and binarisations,
/// a few pixels apart, and outlines drawn 3 pixels wide that close read as one.
inline constexpr double kSameRectangleTolerance = 8;

/// The distinct quadrilaterals of quads (four vertices each), in their order: a quadrilateral is
/// kept unless each of its corners lies within kSameRectangleTolerance of a corner of one kept
/// before it, and each of that one's corners within the tolerance of one of its own.
QuadList DistinctQuadrilaterals(const QuadList& quads);

}  // namespace rectangulos

#endif  // RECTANGULOS_ANALYSIS_H_
