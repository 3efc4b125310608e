#include "cli/run/analysis_pipeline.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <utility>

#include "video/usable_cpus.h"

using analysis::FrameAnalyser;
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

FramePlan PlanFor(const FrameCosts& costs, cv::Size size, int frames_in_flight) {
  return PlanWithin(costs, size, frames_in_flight, PipelineThreads(), cv::getNumThreads());
}

}  // namespace

DecoderThreads DecoderThreadsFor(const FrameCosts& costs, const DecodedPicture& picture,
                                 int frames_in_flight) {
  return DecoderThreadsBeside(costs, PlanFor(costs, picture.size, frames_in_flight), picture,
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
                                   int frames_in_flight, VideoEncoders* encoders, bool crops,
                                   DecoderThreads decoder)
    : analyse_(analyse),
      settings_(settings),
      encoders_(encoders),
      crops_(crops),
      decoder_(decoder),
      slots_(std::max(1, frames_in_flight)),
      states_(slots_.size()) {}

AnalysisPipeline::~AnalysisPipeline() {
  {
    const MutexLock lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  if (planned_) FrameBudget::Process().Release(reserved_, alone_);
}

void AnalysisPipeline::Plan(cv::Size size) {
  const FrameCosts costs{settings_.mode, settings_.images, encoders_ ? encoders_->count() : 0,
                         crops_, decoder_};
  const FramePlan plan = PlanFor(costs, size, static_cast<int>(slots_.size()));
  reserved_ = PlanBytes(costs, plan, size);
  alone_ = plan.search_threads < cv::getNumThreads();
  FrameBudget::Process().Reserve(reserved_, alone_);
  planned_ = true;
  if (encoders_) encoders_->Start(size);
  // Alone in the process, so no other thread is in OpenCV's loops.
  if (alone_) cv::setNumThreads(plan.search_threads);
  slots_.resize(plan.frames_in_flight);
  {
    const MutexLock lock(mutex_);
    states_.resize(slots_.size());
  }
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
  const int given = (oldest_ + in_flight_) % static_cast<int>(slots_.size());
  ++in_flight_;
  if (threads_.empty()) return;
  {
    const MutexLock lock(mutex_);
    states_[given].given = true;
    states_[given].turn = turns_++;
  }
  changed_.notify_all();
}

FrameAnalysis AnalysisPipeline::TakeOldest(FrameVideos* videos) {
  const int taken = taken_ = oldest_;
  Slot& slot = slots_[taken];
  oldest_ = (oldest_ + 1) % static_cast<int>(slots_.size());
  --in_flight_;
  if (threads_.empty()) {
    Analyse(slot);
  } else {
    MutexLock lock(mutex_);
    while (!states_[taken].done) lock.Wait(changed_);
    states_[taken].done = false;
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

int AnalysisPipeline::EarliestGiven() {
  int earliest = -1;
  for (int i = 0; i < static_cast<int>(states_.size()); ++i) {
    const SlotState& state = states_[i];
    if (state.given && (earliest < 0 || state.turn < states_[earliest].turn)) earliest = i;
  }
  return earliest;
}

// A thread of the pipeline: analyses the earliest frame waiting, until the pipeline stops.
void AnalysisPipeline::Work() {
  MutexLock lock(mutex_);
  while (true) {
    int earliest = -1;
    while (!stopping_ && (earliest = EarliestGiven()) < 0) lock.Wait(changed_);
    if (stopping_) return;
    states_[earliest].given = false;
    lock.Unlock();
    Analyse(slots_[earliest]);
    lock.Lock();
    states_[earliest].done = true;
    changed_.notify_all();
  }
}
