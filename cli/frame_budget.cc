#include "cli/frame_budget.h"

#include <algorithm>

#include "analysis/modes.h"
#include "cli/video_encoders.h"

using rectangulos::AnalysisMode;

namespace {

// Bytes per pixel, each measured as peak resident sizes at 7680 x 4320 (one frame in flight
// against two, with and without videos, on one core and two).
// The frame read ahead (3) and the decoder's pictures (1.5).
constexpr double kRunBytes = 4.5;
// A video's encoder, one for each frame encoded at once (cli/video_encoders.h): its picture
// copies, its planes and its packet (7.3), and up to 4K its Huffman tables' coefficients (6,
// counted at every size).
constexpr double kVideoBytes = 13.3;
// A frame in flight (3).
constexpr double kFrameBytes = 3;
// A frame's JPEG image for one video, from its encoding until it is written: noise at the
// finest quantiser takes 1.1, textured footage 0.2.
constexpr double kJpegBytes = 1.1;
// A thread's own working images for one frame, in the contours mode without its searches.
double ThreadBytes(AnalysisMode mode) {
  switch (mode) {
    case AnalysisMode::kContours:
      return 7.9;
    case AnalysisMode::kStandardHough:
      return 2.8;
    case AnalysisMode::kProbabilisticHough:
    case AnalysisMode::kMultiScaleHough:
      break;
  }
  return 2.4;
}
// One search's working images, on each thread that runs searches: the contours mode's alone
// runs its searches on OpenCV's threads.
double SearchBytes(AnalysisMode mode) {
  switch (mode) {
    case AnalysisMode::kContours:
      return 6.1;
    case AnalysisMode::kStandardHough:
    case AnalysisMode::kProbabilisticHough:
    case AnalysisMode::kMultiScaleHough:
      break;
  }
  return 0;
}
// The largest frame a file may have (the pixel limit, 7680 x 4320).
constexpr long long kMostPixels = 7680LL * 4320;

// This thread's start is under way (FrameBudget::AwaitStart).
thread_local bool starting_here = false;

}  // namespace

long long PlanBytes(const FrameCosts& costs, const FramePlan& plan, long long pixels) {
  // The annotated copy, and the edge image where the mode has one.
  const double drawn = !costs.images ? 0 : RecordOf(costs.mode).edge_image ? 6 : 3;
  const int threads = std::max(1, plan.threads);
  const int encoders = std::min(threads, kEncodersPerVideo);
  // The images drawn for a frame live only while it is analysed and encoded, on its thread.
  double per_pixel = kRunBytes + costs.videos * encoders * kVideoBytes +
                     plan.frames_in_flight * (kFrameBytes + costs.videos * kJpegBytes) +
                     threads * (ThreadBytes(costs.mode) + drawn);
  // The searches run on OpenCV's threads and on each thread that waits for them.
  per_pixel += (plan.search_threads + threads - 1) * SearchBytes(costs.mode);
  return static_cast<long long>(per_pixel * static_cast<double>(pixels));
}

FramePlan PlanWithin(const FrameCosts& costs, long long pixels, int wanted, int cores,
                     int search_threads) {
  const auto fits = [&](const FramePlan& plan) {
    return PlanBytes(costs, plan, pixels) <= kFrameBudgetBytes;
  };
  FramePlan plan{0, 1, search_threads};
  if (wanted > 1) {
    const int threads = std::min(wanted, cores);
    for (int t = threads; t >= 2; --t) {
      const FramePlan fewer{t, std::max(t, wanted * t / threads), search_threads};
      if (fits(fewer)) return fewer;
    }
  }
  while (plan.search_threads > 1 && !fits(plan)) --plan.search_threads;
  return plan;
}

long long StartingBytes() {
  return static_cast<long long>((kRunBytes + kFrameBytes) * static_cast<double>(kMostPixels));
}

FrameBudget& FrameBudget::Process() {
  static FrameBudget budget;
  return budget;
}

void FrameBudget::AwaitStart() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] {
    return !starting_ && !alone_held_ && held_ + StartingBytes() <= kFrameBudgetBytes;
  });
  starting_ = starting_here = true;
}

void FrameBudget::EndStart() {
  if (!starting_here) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    starting_ = starting_here = false;
  }
  changed_.notify_all();
}

void FrameBudget::Reserve(long long bytes, bool alone) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] {
      return held_ == 0 || (!alone && !alone_held_ && held_ + bytes <= kFrameBudgetBytes);
    });
    held_ += bytes;
    alone_held_ = alone;
    if (starting_here) starting_ = starting_here = false;
  }
  changed_.notify_all();
}

void FrameBudget::Release(long long bytes, bool alone) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_ -= bytes;
    if (alone) alone_held_ = false;
  }
  changed_.notify_all();
}
