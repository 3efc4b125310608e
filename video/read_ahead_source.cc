#include "video/read_ahead_source.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "video/seekable_source.h"

namespace {

class ReadAheadSource : public SeekableSource {
 public:
  explicit ReadAheadSource(std::unique_ptr<FrameSource> source)
      : source_(std::move(source)),
        seekable_(dynamic_cast<SeekableSource*>(source_.get())),
        // Asked now: afterwards the wrapped source belongs to the reading thread.
        frames_per_second_(source_->FramesPerSecond()),
        frame_count_(source_->FrameCount()) {
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    reader_ = std::thread([this] { ReadLoop(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~ReadAheadSource() override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
  }

  FrameRead NextFrame(cv::Mat& frame) override {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
    skipped_ = ahead_skipped_;
    time_ = ahead_time_;
    number_ = ahead_number_;
    read_failure_ = ahead_failure_;
    if (thrown_) std::rethrow_exception(thrown_);
    // The end and an error stay ready: every later call gets them too.
    if (ahead_read_ != FrameRead::kFrame) return ahead_read_;
    // The caller's previous frame becomes the buffer the next one is decoded into.
    cv::swap(frame, ahead_);
    ready_ = false;
    lock.unlock();
    changed_.notify_all();
    return FrameRead::kFrame;
  }

  // The wrapped source's index is made and read under its own lock, so it may be asked here.
  std::shared_ptr<const FrameIndex> StartIndexing(std::function<void()> done) override {
    return seekable_ ? seekable_->StartIndexing(std::move(done)) : nullptr;
  }
  long FrameNumber() const override { return number_; }

  // Once the read under way is done: its frame is dropped, and the reader seeks, then reads.
  void SeekToFrame(long n) override {
    if (!seekable_) return;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return ready_; });
      thrown_ = nullptr;
      seek_to_ = n;
      ready_ = false;
    }
    changed_.notify_all();
  }

  double FramesPerSecond() const override { return frames_per_second_; }
  int FrameCount() const override { return frame_count_; }
  double FrameTime() const override { return time_; }
  long SkippedFrames() const override { return skipped_; }
  ReadFailure Failure() const override { return read_failure_; }

 private:
  // Reads a frame whenever the last one was taken, or a seek asked for one; after the end or a
  // failure, only a seek reads again.
  void ReadLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return !ready_ || stopping_; });
      if (stopping_) return;
      // Only this thread touches ahead_ while ready_ is false.
      const long seek_to = std::exchange(seek_to_, -1);
      lock.unlock();
      FrameRead read = FrameRead::kError;
      std::exception_ptr thrown;
      // What reading throws is thrown to the caller, as the wrapped source would have.
      try {
        if (seek_to >= 0) seekable_->SeekToFrame(seek_to);
        read = source_->NextFrame(ahead_);
      } catch (...) {
        thrown = std::current_exception();
      }
      const double time = source_->FrameTime();
      const long skipped = source_->SkippedFrames();
      const ReadFailure failure = source_->Failure();
      const long number = seekable_ ? seekable_->FrameNumber() : -1;
      lock.lock();
      ahead_read_ = read;
      thrown_ = thrown;
      ahead_time_ = time;
      ahead_skipped_ = skipped;
      ahead_failure_ = failure;
      ahead_number_ = number;
      ready_ = true;
      changed_.notify_all();
    }
  }

  std::unique_ptr<FrameSource> source_;
  SeekableSource* const seekable_;  // the source itself, when it can seek
  const double frames_per_second_;
  const int frame_count_;
  double time_ = 0;
  long skipped_ = 0;
  long number_ = -1;
  ReadFailure read_failure_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // The frame read ahead, what reading it gave (or threw), and its time, the skipped count and
  // failure then; valid when ready_.
  cv::Mat ahead_;
  FrameRead ahead_read_ = FrameRead::kEnd;
  double ahead_time_ = 0;
  long ahead_skipped_ = 0;
  long ahead_number_ = -1;
  long seek_to_ = -1;  // a seek for the reader to make, or -1
  ReadFailure ahead_failure_;
  std::exception_ptr thrown_;
  bool ready_ = false;
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace

std::unique_ptr<FrameSource> ReadAhead(std::unique_ptr<FrameSource> source) {
  if (!source) return nullptr;
  return std::make_unique<ReadAheadSource>(std::move(source));
}

OpenedVideo ReadAhead(OpenedVideo opened) {
  opened.source = ReadAhead(std::move(opened.source));
  return opened;
}
