#include "cli/run/frame_budget.h"

#include <algorithm>

#include "analysis/frame_cost.h"
#include "cli/outputs/video_encoders.h"
#include "rectangulos/tracking.h"

using analysis::CostOf;
using analysis::FrameCost;
using rectangulos::AnalysisMode;

namespace {

// Bytes per pixel, each measured as peak resident sizes at 7680 x 4320 (one frame in flight
// against two, with and without videos, on one core and two).
// The frame read ahead (3) and the decoder's pictures (1.5).
constexpr double kRunBytes = 4.5;
// A video's encoder, one for each frame encoded at once (cli/outputs/video_encoders.h): its picture
// copies, its planes and its packet (7.3), and up to 4K its Huffman tables' coefficients (6,
// counted at every size). The 7.3 were measured while FFmpeg's encoder kept the last picture it
// coded and its copies, some 4.8 that an encoder opened for each image no longer keeps
// (cli/outputs/jpeg_encoder.h); they are left counted, so that plans stay as they were.
constexpr double kVideoBytes = 13.3;
// A frame in flight (3).
constexpr double kFrameBytes = 3;
// A frame's JPEG image for one video, from its encoding until it is written: noise at the
// finest quantiser takes 1.1, textured footage 0.2.
constexpr double kJpegBytes = 1.1;
// Bytes for each column of the frame, whatever its rows: FFmpeg's converter and decoder keep
// rows and tables as wide as the frame (measured on strips of 100,000 to 2,000,000 x 1, where
// they are most of the reader's memory).
constexpr double kColumnBytes = 110;
// A decoder's frame thread beyond its first, in its pictures' bytes: its own picture, a copy of
// the decoder's state and its packet (video/decoder_threads.h), measured at 7680 x 4320 as
// 1.1 (VP9), 1.7 (HEVC), 1.9 (H.264, MPEG-4) and 2.4 (H.264 of 10 MB pictures).
constexpr double kThreadPictures = 2.5;
// The pictures a decoder keeps on one thread beyond the one kRunBytes counts, for reference and
// reordering, in streams as encoders make them by default (x264's and x265's presets): up to 9
// measured. Frame threads are given only the room beyond them.
constexpr double kKeptPictures = 9;
// The largest frame a file may have (the pixel limit, 7680 x 4320).
constexpr long long kMostPixels = 7680LL * 4320;

// The crops the tracker keeps (--recortes): one for each live track, at most
// TrackerSettings::max_tracks, each 8-bit BGR of about the pixels its outline covers, no more than
// the frame's, and at most crop_longest_side (1024) pixels on a side.
long long CropBytes(cv::Size size) {
  const rectangulos::TrackerSettings settings;
  const long long side = settings.crop_longest_side;
  return settings.max_tracks * 3LL * std::min(side * side, static_cast<long long>(size.area()));
}

// The file the calling thread runs (FrameBudget::AttachThread), if any.
thread_local FrameBudget::File* file_here = nullptr;

}  // namespace

long long PlanBytes(const FrameCosts& costs, const FramePlan& plan, cv::Size size) {
  const int threads = std::max(1, plan.threads);
  const int encoders = std::min(threads, kEncodersPerVideo);
  const double per_pixel = kRunBytes + costs.videos * encoders * kVideoBytes +
                           plan.frames_in_flight * (kFrameBytes + costs.videos * kJpegBytes) +
                           (costs.decoder.count - 1) * costs.decoder.bytes_per_pixel;
  // Each thread's analysis, by the frame's shape (analysis/frame_cost.h), the images drawn for a
  // frame living only while it is analysed and encoded there. The contours mode's searches run
  // on each thread that waits for them, counted with its analysis, and on OpenCV's threads.
  const FrameCost analysis =
      CostOf({costs.mode, rectangulos::kDefaultThreshold, costs.images}, size, plan.search_threads);
  return static_cast<long long>(per_pixel * static_cast<double>(size.area()) +
                                kColumnBytes * size.width) +
         threads * analysis.bytes + (plan.search_threads - 1) * analysis.search_bytes +
         (costs.crops ? CropBytes(size) : 0);
}

FramePlan PlanWithin(const FrameCosts& costs, cv::Size size, int wanted, int cores,
                     int search_threads) {
  const auto fits = [&](const FramePlan& plan) {
    return PlanBytes(costs, plan, size) <= kFrameBudgetBytes;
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

DecoderThreads DecoderThreadsBeside(FrameCosts costs, const FramePlan& plan,
                                    const DecodedPicture& picture, int most) {
  const double picture_bytes =
      static_cast<double>(picture.bytes) / static_cast<double>(picture.size.area());
  costs.decoder = {1, kThreadPictures * picture_bytes};
  const double kept = kKeptPictures * static_cast<double>(picture.bytes);
  const auto fits = [&] {
    return static_cast<double>(PlanBytes(costs, plan, picture.size)) + kept <=
           static_cast<double>(kFrameBudgetBytes);
  };
  while (costs.decoder.count < most) {
    ++costs.decoder.count;
    if (!fits()) {
      --costs.decoder.count;
      break;
    }
  }
  return costs.decoder;
}

long long StartingBytes() {
  return static_cast<long long>((kRunBytes + kFrameBytes) * static_cast<double>(kMostPixels));
}

FrameBudget& FrameBudget::Process() {
  static FrameBudget budget;
  return budget;
}

void FrameBudget::AwaitStart(File& file) {
  MutexLock lock(mutex_);
  while (starting_ || alone_held_ || held_ + StartingBytes() > kFrameBudgetBytes) {
    lock.Wait(changed_);
  }
  starting_ = file.starting = true;
}

void FrameBudget::AttachThread(File& file) { file_here = &file; }

void FrameBudget::EndFile(File& file) {
  {
    const MutexLock lock(mutex_);
    if (file.starting) starting_ = false;
    held_ -= file.bytes;
    if (file.alone) alone_held_ = false;
  }
  file = {};
  changed_.notify_all();
}

void FrameBudget::Reserve(long long bytes, bool alone) {
  {
    MutexLock lock(mutex_);
    while (held_ != 0 && (alone || alone_held_ || held_ + bytes > kFrameBudgetBytes)) {
      lock.Wait(changed_);
    }
    held_ += bytes;
    alone_held_ = alone;
    if (file_here && file_here->starting) starting_ = file_here->starting = false;
  }
  changed_.notify_all();
}

void FrameBudget::Release(long long bytes, bool alone) {
  if (file_here) {
    file_here->bytes += bytes;
    file_here->alone = file_here->alone || alone;
    return;
  }
  {
    const MutexLock lock(mutex_);
    held_ -= bytes;
    if (alone) alone_held_ = false;
  }
  changed_.notify_all();
}
