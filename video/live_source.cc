#include "video/live_source.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <thread>
#include <utility>

#include "locks/mutex.h"

namespace {

class LiveSource : public FrameSource {
 public:
  LiveSource(std::unique_ptr<FrameSource> source, std::function<void()> interrupt)
      : source_(std::move(source)),
        interrupt_(std::move(interrupt)),
        // Asked now: afterwards the wrapped source belongs to the reading thread.
        frames_per_second_(source_->FramesPerSecond()) {
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    reader_ = std::thread([this] { ReadLoop(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~LiveSource() override {
    {
      const MutexLock lock(mutex_);
      stopping_ = true;
    }
    interrupt_();
    reader_.join();
  }

  FrameRead NextFrame(cv::Mat& frame) override {
    MutexLock lock(mutex_);
    while (!has_newest_ && last_read_ == FrameRead::kFrame) lock.Wait(ready_);
    if (thrown_ && !has_newest_) std::rethrow_exception(thrown_);
    time_ = newest_time_;
    skipped_ = skipped_by_reader_;
    dropped_ = dropped_by_reader_;
    failure_ = reader_failure_;
    if (!has_newest_) return last_read_;
    // The caller's previous frame becomes a buffer the reader decodes into.
    cv::swap(frame, newest_);
    has_newest_ = false;
    return FrameRead::kFrame;
  }

  double FramesPerSecond() const override { return frames_per_second_; }
  // A live source declares no end.
  int FrameCount() const override { return 0; }
  double FrameTime() const override { return time_; }
  long SkippedFrames() const override { return skipped_; }
  long DroppedFrames() const override { return dropped_; }
  ReadFailure Failure() const override { return failure_; }

 private:
  // Reads frames until the source ends or fails, or the wrapper is destroyed; each one read
  // replaces the newest, which is dropped if the caller has not taken it.
  void ReadLoop() {
    cv::Mat decoding;
    for (;;) {
      FrameRead read = FrameRead::kError;
      std::exception_ptr thrown;
      try {
        read = source_->NextFrame(decoding);
      } catch (...) {
        thrown = std::current_exception();
      }
      const MutexLock lock(mutex_);
      if (stopping_) return;
      skipped_by_reader_ = source_->SkippedFrames();
      reader_failure_ = source_->Failure();
      if (read == FrameRead::kFrame) {
        if (has_newest_) ++dropped_by_reader_;
        cv::swap(newest_, decoding);
        has_newest_ = true;
        newest_time_ = TimeOfNewest();
      } else {
        last_read_ = read;
        thrown_ = thrown;
      }
      ready_.notify_all();
      if (read != FrameRead::kFrame) return;
    }
  }

  // The stream's own time of the frame just read, or, for a stream that tells none (the times
  // of all its frames 0: multipart MJPEG), the time since the first frame came.
  double TimeOfNewest() {
    const auto now = std::chrono::steady_clock::now();
    if (frames_read_++ == 0) first_came_ = now;
    const double told = source_->FrameTime();
    if (told != 0) times_told_ = true;
    return times_told_ ? told : std::chrono::duration<double>(now - first_came_).count();
  }

  std::unique_ptr<FrameSource> source_;
  const std::function<void()> interrupt_;
  const double frames_per_second_;
  // What the caller was told with the frame it took last.
  double time_ = 0;
  long skipped_ = 0;
  long dropped_ = 0;
  ReadFailure failure_;

  Mutex mutex_;
  std::condition_variable ready_;
  // The newest frame read and not yet taken, and its time.
  cv::Mat newest_ GUARDED_BY(mutex_);
  bool has_newest_ GUARDED_BY(mutex_) = false;
  double newest_time_ GUARDED_BY(mutex_) = 0;
  // The source's counts and failure as the reader last saw them; how its reading ended
  // (kFrame while it goes on), and what it threw.
  long skipped_by_reader_ GUARDED_BY(mutex_) = 0;
  long dropped_by_reader_ GUARDED_BY(mutex_) = 0;
  ReadFailure reader_failure_ GUARDED_BY(mutex_);
  FrameRead last_read_ GUARDED_BY(mutex_) = FrameRead::kFrame;
  std::exception_ptr thrown_ GUARDED_BY(mutex_);
  bool stopping_ GUARDED_BY(mutex_) = false;
  // Only the reading thread's: how many frames it read, when the first came, and whether the
  // stream tells times of its own.
  long frames_read_ = 0;
  std::chrono::steady_clock::time_point first_came_;
  bool times_told_ = false;
  std::thread reader_;
};

}  // namespace

std::unique_ptr<FrameSource> ReadLive(std::unique_ptr<FrameSource> source,
                                      std::function<void()> interrupt) {
  if (!source) return nullptr;
  return std::make_unique<LiveSource>(std::move(source), std::move(interrupt));
}
