#include "cli/analysis_pipeline.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <utility>

int FramesInFlightFor(AnalysisMode mode) {
  if (mode != AnalysisMode::kProbabilisticHough) return 1;
  constexpr unsigned kMostFrames = 4;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostFrames));
}

AnalysisPipeline::AnalysisPipeline(const FrameAnalyser& analyse, AnalysisSettings settings,
                                   int frames_in_flight)
    : analyse_(analyse), settings_(settings), slots_(std::max(1, frames_in_flight)) {
  if (slots_.size() == 1) return;
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  for (Slot& slot : slots_) threads_.emplace_back([this, &slot] { Work(slot); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

AnalysisPipeline::~AnalysisPipeline() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

cv::Mat& AnalysisPipeline::NextFrame() {
  return slots_[(oldest_ + in_flight_) % slots_.size()].frame;
}

void AnalysisPipeline::Give() {
  Slot& slot = slots_[(oldest_ + in_flight_) % slots_.size()];
  ++in_flight_;
  if (threads_.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    slot.given = true;
  }
  changed_.notify_all();
}

FrameAnalysis AnalysisPipeline::TakeOldest() {
  Slot& slot = slots_[oldest_];
  oldest_ = (oldest_ + 1) % static_cast<int>(slots_.size());
  --in_flight_;
  if (threads_.empty()) return analyse_(slot.frame, settings_);
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&slot] { return slot.done; });
  slot.done = false;
  if (slot.failure) std::rethrow_exception(std::exchange(slot.failure, nullptr));
  return std::move(slot.found);
}

// A slot's thread: analyses each frame given to the slot until the pipeline stops.
void AnalysisPipeline::Work(Slot& slot) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this, &slot] { return slot.given || stopping_; });
    if (stopping_) return;
    slot.given = false;
    lock.unlock();
    FrameAnalysis found;
    std::exception_ptr failure;
    try {
      found = analyse_(slot.frame, settings_);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    slot.found = std::move(found);
    slot.failure = failure;
    slot.done = true;
    changed_.notify_all();
  }
}
