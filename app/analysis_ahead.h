// A worker thread that analyses one frame while the GUI thread shows the frame before it: the
// capture loop starts frame N+1 here, shows frame N's images, then takes N+1's result, so that
// showing three images a frame no longer adds to the analysis's time. Owned by one capture run;
// Start and Take are called on one thread (the GUI thread), the analysis runs on the worker,
// which lives as long as the object. A frame given to Start is read by the worker until Take
// returns, and its pixels must stay unchanged until then.
#ifndef APP_ANALYSIS_AHEAD_H_
#define APP_ANALYSIS_AHEAD_H_

#include <condition_variable>
#include <exception>
#include <opencv2/core.hpp>
#include <optional>
#include <thread>

#include "analysis/frame_analyser.h"
#include "locks/mutex.h"
#include "rectangulos/filters.h"

/// Analyses one frame at a time on a thread of its own.
class AnalysisAhead {
 public:
  /// Starts the worker, which analyses each frame through analyse.
  explicit AnalysisAhead(analysis::FrameAnalyser analyse);
  /// Waits for a frame still in analysis, its result dropped, then ends the worker.
  ~AnalysisAhead();
  AnalysisAhead(const AnalysisAhead&) = delete;
  AnalysisAhead& operator=(const AnalysisAhead&) = delete;

  /// Starts analysing frame with settings, within region when one is given (it must have a
  /// pixel of the frame), then keeping what passes filters (analysis/tuned_analysis.h); the frame
  /// started before must have been taken.
  void Start(const cv::Mat& frame, const rectangulos::AnalysisSettings& settings,
             const std::optional<cv::Rect>& region = std::nullopt,
             const rectangulos::DetectionFilters& filters = {});
  /// Waits for the frame started last and returns what its analysis found, or rethrows what the
  /// analysis threw.
  rectangulos::FrameAnalysis Take();

 private:
  enum class State { kIdle, kStarted, kDone, kEnding };
  void Work();

  const analysis::FrameAnalyser analyse_;
  Mutex mutex_;
  std::condition_variable changed_;
  State state_ GUARDED_BY(mutex_) = State::kIdle;
  // Set under mutex_ by Start, then read by the worker alone, unlocked, while state_ is
  // kStarted.
  cv::Mat frame_;  // shares the caller's pixels
  rectangulos::AnalysisSettings settings_;
  std::optional<cv::Rect> region_;
  rectangulos::DetectionFilters filters_;
  rectangulos::FrameAnalysis found_ GUARDED_BY(mutex_);
  std::exception_ptr failure_ GUARDED_BY(mutex_);
  std::thread worker_;  // last, so that it starts once the rest is made
};

#endif  // APP_ANALYSIS_AHEAD_H_
