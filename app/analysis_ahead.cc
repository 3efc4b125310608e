#include "app/analysis_ahead.h"

#include <cassert>
#include <utility>

#include "analysis/frame_region.h"
#include "analysis/tuned_analysis.h"

using analysis::AnalyseWithin;
using analysis::FilteredAnalysis;
using analysis::FrameAnalyser;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

AnalysisAhead::AnalysisAhead(FrameAnalyser analyse)
    : analyse_(std::move(analyse)), worker_([this] { Work(); }) {}

AnalysisAhead::~AnalysisAhead() {
  {
    MutexLock lock(mutex_);
    // The frame in analysis reads the caller's pixels, which go once this returns.
    while (state_ == State::kStarted) lock.Wait(changed_);
    state_ = State::kEnding;
  }
  changed_.notify_all();
  worker_.join();
}

void AnalysisAhead::Start(const cv::Mat& frame, const AnalysisSettings& settings,
                          const std::optional<cv::Rect>& region,
                          const rectangulos::DetectionFilters& filters) {
  {
    const MutexLock lock(mutex_);
    assert(state_ == State::kIdle);
    frame_ = frame;
    settings_ = settings;
    region_ = region;
    filters_ = filters;
    state_ = State::kStarted;
  }
  changed_.notify_all();
}

FrameAnalysis AnalysisAhead::Take() {
  MutexLock lock(mutex_);
  while (state_ != State::kDone) lock.Wait(changed_);
  state_ = State::kIdle;
  frame_.release();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return std::move(found_);
}

void AnalysisAhead::Work() {
  MutexLock lock(mutex_);
  for (;;) {
    while (state_ != State::kStarted && state_ != State::kEnding) lock.Wait(changed_);
    if (state_ == State::kEnding) return;
    lock.Unlock();
    FrameAnalysis found;
    std::exception_ptr failure;
    try {
      found = AnalyseWithin(frame_, settings_, region_, analyse_);
      if (rectangulos::AnyFilter(filters_)) {
        found = FilteredAnalysis(frame_, region_, found, filters_);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    lock.Lock();
    found_ = std::move(found);
    failure_ = failure;
    state_ = State::kDone;
    changed_.notify_all();
  }
}
