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
  {
    FfmpegInput input;
    if (input.Open(fd) >= 0 && stream < static_cast<int>(input.format()->nb_streams)) {
      input.format()->interrupt_callback = {Interrupted, &stopping_};
      state = ReadTimestamps(input.format(), stream, stopping_, timestamps);
    }
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ready_ = state == NoFrameIndex::kPending;
    state_ = state;
    if (ready_) timestamps_ = std::move(timestamps);
  }
  if (done_ && !stopping_) done_();
}

bool FrameIndex::Ready(NoFrameIndex* why) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (why) *why = state_;
  return ready_;
}

long FrameIndex::Frames() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<long>(timestamps_.size());
}

int64_t FrameIndex::Timestamp(long n) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return timestamps_.at(static_cast<size_t>(n));
}

long FrameIndex::FrameAtOrAfter(int64_t timestamp) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::lower_bound(timestamps_.begin(), timestamps_.end(), timestamp) - timestamps_.begin();
}
