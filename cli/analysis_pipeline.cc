#include "cli/analysis_pipeline.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <utility>

#include "video/usable_cpus.h"

using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace {

int PipelineThreads() {
  constexpr int kMostThreads = 4;
  return std::clamp(UsableCpus(), 2, kMostThreads);
}

// Frames in flight per thread in the modes whose analysis spreads over the cores, when videos
// are written.
constexpr int kVideoFramesPerThread = 2;

FramePlan PlanFor(const FrameCosts& costs, long long pixels, int frames_in_flight) {
  return PlanWithin(costs, pixels, frames_in_flight, PipelineThreads(), cv::getNumThreads());
}

}  // namespace

DecoderThreads DecoderThreadsFor(const FrameCosts& costs, const DecodedPicture& picture,
                                 int frames_in_flight) {
  return DecoderThreadsBeside(costs, PlanFor(costs, picture.pixels, frames_in_flight), picture,
                              UsableCpus());
}

int FramesInFlightFor(AnalysisMode mode, bool videos) {
  switch (mode) {
    case AnalysisMode::kProbabilisticHough:
      return 4 * PipelineThreads();
    case AnalysisMode::kContours:
      return 2 * PipelineThreads();
    case AnalysisMode::kStandardHough:
    case AnalysisMode::kMultiScaleHough:
      break;
  }
  return videos ? kVideoFramesPerThread * PipelineThreads() : 1;
}

AnalysisPipeline::AnalysisPipeline(const FrameAnalyser& analyse, AnalysisSettings settings,
                                   int frames_in_flight, VideoEncoders* encoders,
                                   DecoderThreads decoder)
    : analyse_(analyse),
      settings_(settings),
      encoders_(encoders),
      decoder_(decoder),
      slots_(std::max(1, frames_in_flight)) {}

AnalysisPipeline::~AnalysisPipeline() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  if (planned_) FrameBudget::Process().Release(reserved_, alone_);
}

void AnalysisPipeline::Plan(cv::Size size) {
  const FrameCosts costs{settings_.mode, settings_.images, encoders_ ? encoders_->count() : 0,
                         decoder_};
  const FramePlan plan = PlanFor(costs, size.area(), static_cast<int>(slots_.size()));
  reserved_ = PlanBytes(costs, plan, size.area());
  alone_ = plan.search_threads < cv::getNumThreads();
  FrameBudget::Process().Reserve(reserved_, alone_);
  planned_ = true;
  if (encoders_) encoders_->Start(size);
  // Alone in the process, so no other thread is in OpenCV's loops.
  if (alone_) cv::setNumThreads(plan.search_threads);
  slots_.resize(plan.frames_in_flight);
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  for (int i = 0; i < plan.threads; ++i) threads_.emplace_back([this] { Work(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

cv::Mat& AnalysisPipeline::NextFrame() {
  return slots_[(oldest_ + in_flight_) % slots_.size()].frame;
}

void AnalysisPipeline::Give() {
  if (!planned_) Plan(slots_[oldest_].frame.size());
  Slot& slot = slots_[(oldest_ + in_flight_) % slots_.size()];
  ++in_flight_;
  if (threads_.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    slot.given = true;
    slot.turn = turns_++;
  }
  changed_.notify_all();
}

FrameAnalysis AnalysisPipeline::TakeOldest(FrameVideos* videos) {
  Slot& slot = slots_[oldest_];
  oldest_ = (oldest_ + 1) % static_cast<int>(slots_.size());
  --in_flight_;
  if (threads_.empty()) {
    Analyse(slot);
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&slot] { return slot.done; });
    slot.done = false;
  }
  if (slot.failure) std::rethrow_exception(std::exchange(slot.failure, nullptr));
  if (videos) std::swap(*videos, slot.videos);
  return std::move(slot.found);
}

void AnalysisPipeline::Analyse(Slot& slot) {
  try {
    slot.found = analyse_(slot.frame, settings_);
    if (!encoders_) return;
    encoders_->Encode(slot.found, slot.videos);
    // Only the bytes are written: the images would hold memory until the frame is taken.
    slot.found.annotated.release();
    slot.found.edges.release();
  } catch (...) {
    slot.failure = std::current_exception();
  }
}

AnalysisPipeline::Slot* AnalysisPipeline::EarliestGiven() {
  Slot* earliest = nullptr;
  for (Slot& slot : slots_) {
    if (slot.given && (!earliest || slot.turn < earliest->turn)) earliest = &slot;
  }
  return earliest;
}

// A thread of the pipeline: analyses the earliest frame waiting, until the pipeline stops.
void AnalysisPipeline::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    Slot* slot = nullptr;
    changed_.wait(lock, [this, &slot] { return stopping_ || (slot = EarliestGiven()); });
    if (stopping_) return;
    slot->given = false;
    lock.unlock();
    Analyse(*slot);
    lock.lock();
    slot->done = true;
    changed_.notify_all();
  }
}
