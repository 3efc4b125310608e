// What analysing a frame takes, known from its width and height before it starts: each mode's
// working memory and the longest it may run, and the limits past which the analysis refuses a
// frame. Memory and time grow with a frame's shape, not only with its pixels: the Hough modes'
// accumulators with its width plus height, the multi-scale mode's votes with its pixels times
// their distance from the corner, so that a strip of 2,000,000 x 1 pixels (a 3 KB picture) once
// took gigabytes or minutes. Analyse refuses by these figures, the command plans the frames it
// keeps in flight by them (cli/run/frame_budget.h), and the Python module refuses by them before it
// copies anything. Constant data and pure functions; any thread.
#ifndef ANALYSIS_FRAME_COST_H_
#define ANALYSIS_FRAME_COST_H_

#include <opencv2/core.hpp>
#include <optional>
#include <string>

#include "rectangulos/analysis.h"

namespace analysis {

/// What analysing one frame takes.
struct FrameCost {
  /// Bytes the analysis works in on the calling thread and the threads it spreads its work on:
  /// images, lists and accumulators, the images it returns included, with the contours mode's
  /// searches on one thread. The accumulators and the rows exactly; what grows with the pixels
  /// as binary noise, the densest edges found, takes it.
  long long bytes = 0;
  /// Bytes of each further thread that runs the contours mode's searches; 0 in the other modes.
  long long search_bytes = 0;
  /// The longest it may take, in seconds of one core of the development machine, whatever the
  /// frame holds (as though every pixel were an edge).
  double seconds = 0;
};

/// What analysing a frame of size with settings (its mode and whether it draws images) takes, with
/// OpenCV's pool of threads threads (cv::getNumThreads()).
FrameCost CostOf(const rectangulos::AnalysisSettings& settings, cv::Size size, int threads);

/// The most bytes an analysis may work in, its images included: 1 GB of the process's 1.1 GB.
inline constexpr long long kMostAnalysisBytes = 1'000'000'000;

/// The longest an analysis may take, in seconds as FrameCost counts them: more than any frame the
/// video reader takes (up to 33,177,600 pixels) of up to 10:1 aspect may need in any mode (the
/// multi-scale mode's 7680 x 4320 85 s, its 18215 x 1821 180 s).
inline constexpr double kMostAnalysisSeconds = 200;

/// Why a frame of size cannot be analysed in mode, as the end of ShapeRefusalMessage's
/// sentence ("necesitaría 2913 MB de memoria, y el máximo es 1000 MB"); nothing when it can.
/// The same whatever the threshold, the images and the threads.
std::optional<std::string> ShapeRefusal(rectangulos::AnalysisMode mode, cv::Size size);

/// What every refusal of a frame's shape says, after the frame.
inline constexpr const char* kShapeRefused = "tiene una forma que este modo no puede analizar";

/// "El fotograma de W x H tiene una forma que este modo no puede analizar: " and cause.
std::string ShapeRefusalMessage(cv::Size size, const std::string& cause);

}  // namespace analysis

#endif  // ANALYSIS_FRAME_COST_H_
