#include "video/frame_index.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

#include "video/ffmpeg_input.h"

namespace {

// Lets the demuxer stop between reads once the index is being destroyed.
int Interrupted(void* stopping) { return static_cast<std::atomic<bool>*>(stopping)->load(); }

// The sorted, distinct timestamps of stream's packets, or why there are none.
NoFrameIndex ReadTimestamps(AVFormatContext* format, int stream, std::atomic<bool>& stopping,
                            std::vector<int64_t>& timestamps) {
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
  }
  AVPacket* packet = av_packet_alloc();
  if (!packet) return NoFrameIndex::kUnreadable;
  int read = AVERROR_EOF;
  bool timed = true;
  while (!stopping && (read = av_read_frame(format, packet)) >= 0) {
    if (packet->stream_index == stream) {
      timed &= packet->pts != AV_NOPTS_VALUE;
      timestamps.push_back(packet->pts);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  if (stopping || read != AVERROR_EOF) return NoFrameIndex::kUnreadable;
  if (!timed || timestamps.empty()) return NoFrameIndex::kNoTimestamps;
  // A packet of no picture of its own (an invisible reference frame) shares a picture's time.
  std::sort(timestamps.begin(), timestamps.end());
  timestamps.erase(std::unique(timestamps.begin(), timestamps.end()), timestamps.end());
  // The demuxer must be able to go back to the start, as every seek relies on it.
  if (av_seek_frame(format, stream, timestamps.front(), AVSEEK_FLAG_BACKWARD) < 0) {
    return NoFrameIndex::kCannotSeek;
  }
  return NoFrameIndex::kPending;
}

}  // namespace

FrameIndex::FrameIndex(int fd, int stream, std::function<void()> done) : done_(std::move(done)) {
  // The reader never takes a signal: they reach the program's own threads as before.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  reader_ = std::thread([this, fd, stream] { Read(fd, stream); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

FrameIndex::~FrameIndex() {
  stopping_ = true;
  reader_.join();
}

void FrameIndex::Read(int fd, int stream) {
  std::vector<int64_t> timestamps;
  NoFrameIndex state = NoFrameIndex::kUnreadable;
  double time_base = 0;
  int64_t start = 0;
  {
    FfmpegInput input;
    if (input.Open(fd) >= 0 && stream < static_cast<int>(input.format()->nb_streams)) {
      input.format()->interrupt_callback = {Interrupted, &stopping_};
      const AVStream& video = *input.format()->streams[stream];
      // As the decoder tells a frame's time (video/ffmpeg_decoder.cc).
      time_base = av_q2d(video.time_base);
      start = video.start_time == AV_NOPTS_VALUE ? 0 : video.start_time;
      state = ReadTimestamps(input.format(), stream, stopping_, timestamps);
    }
  }
  {
    const MutexLock lock(mutex_);
    ready_ = state == NoFrameIndex::kPending;
    state_ = state;
    time_base_ = time_base;
    start_ = start;
    if (ready_) timestamps_ = std::move(timestamps);
  }
  if (done_ && !stopping_) done_();
}

bool FrameIndex::Ready(NoFrameIndex* why) const {
  const MutexLock lock(mutex_);
  if (why) *why = state_;
  return ready_;
}

long FrameIndex::Frames() const {
  const MutexLock lock(mutex_);
  return static_cast<long>(timestamps_.size());
}

int64_t FrameIndex::Timestamp(long n) const {
  const MutexLock lock(mutex_);
  return timestamps_.at(static_cast<size_t>(n));
}

long FrameIndex::FrameAtOrAfter(int64_t timestamp) const {
  const MutexLock lock(mutex_);
  return std::lower_bound(timestamps_.begin(), timestamps_.end(), timestamp) - timestamps_.begin();
}

double FrameIndex::TimeOf(long n) const {
  const MutexLock lock(mutex_);
  return static_cast<double>(timestamps_.at(static_cast<size_t>(n)) - start_) * time_base_;
}

long FrameIndex::FrameAt(double seconds) const {
  const MutexLock lock(mutex_);
  const int64_t start = start_;
  const double time_base = time_base_;
  const auto after = std::upper_bound(timestamps_.begin(), timestamps_.end(), seconds + 1e-6,
                                      [start, time_base](double at, int64_t stamp) {
                                        return at < static_cast<double>(stamp - start) * time_base;
                                      });
  return std::max<long>(0, static_cast<long>(after - timestamps_.begin()) - 1);
}

double FrameIndex::Duration() const {
  const MutexLock lock(mutex_);
  if (timestamps_.empty()) return 0;
  const double first = static_cast<double>(timestamps_.front() - start_) * time_base_;
  const double last = static_cast<double>(timestamps_.back() - start_) * time_base_;
  const size_t count = timestamps_.size();
  return count > 1 ? last + (last - first) / static_cast<double>(count - 1) : last;
}
