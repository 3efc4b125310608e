#include "video/read_ahead_source.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "locks/mutex.h"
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
      const MutexLock lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
  }

  FrameRead NextFrame(cv::Mat& frame) override {
    MutexLock lock(mutex_);
    while (!ready_) lock.Wait(changed_);
    delivered_ = ahead_state_;
    if (thrown_) std::rethrow_exception(thrown_);
    // The end and an error stay ready: every later call gets them too.
    if (ahead_read_ != FrameRead::kFrame) return ahead_read_;
    // The caller's previous frame becomes the buffer the next one is decoded into.
    cv::swap(frame, ahead_);
    ready_ = false;
    lock.Unlock();
    changed_.notify_all();
    return FrameRead::kFrame;
  }

  // The wrapped source's index is made and read under its own lock, so it may be asked here.
  std::shared_ptr<const FrameIndex> StartIndexing(std::function<void()> done) override {
    return seekable_ ? seekable_->StartIndexing(std::move(done)) : nullptr;
  }
  long FrameNumber() const override { return delivered_.number; }

  // Once the read under way is done: its frame is dropped, and the reader seeks, then reads.
  void SeekToFrame(long n) override {
    if (!seekable_) return;
    {
      MutexLock lock(mutex_);
      while (!ready_) lock.Wait(changed_);
      thrown_ = nullptr;
      seek_to_ = n;
      ready_ = false;
    }
    changed_.notify_all();
  }

  double FramesPerSecond() const override { return frames_per_second_; }
  int FrameCount() const override { return frame_count_; }
  double FrameTime() const override { return delivered_.time; }
  long SkippedFrames() const override { return delivered_.skipped; }
  long DroppedFrames() const override { return delivered_.dropped; }
  long SkippedFiles() const override { return delivered_.skipped_files; }
  std::string FrameName() const override { return delivered_.name; }
  ReadFailure Failure() const override { return delivered_.failure; }

 private:
  // Reads a frame whenever the last one was taken, or a seek asked for one; after the end or a
  // failure, only a seek reads again.
  void ReadLoop() {
    MutexLock lock(mutex_);
    while (true) {
      while (ready_ && !stopping_) lock.Wait(changed_);
      if (stopping_) return;
      // Only this thread touches ahead_ while ready_ is false.
      const long seek_to = std::exchange(seek_to_, -1);
      lock.Unlock();
      FrameRead read = FrameRead::kError;
      std::exception_ptr thrown;
      // What reading throws is thrown to the caller, as the wrapped source would have.
      try {
        if (seek_to >= 0) seekable_->SeekToFrame(seek_to);
        read = source_->NextFrame(ahead_);
      } catch (...) {
        thrown = std::current_exception();
      }
      const State state = StateOf(*source_, seekable_);
      lock.Lock();
      ahead_read_ = read;
      thrown_ = thrown;
      ahead_state_ = state;
      ready_ = true;
      changed_.notify_all();
    }
  }

  // What the source tells of the frame it last delivered.
  struct State {
    double time = 0;
    long skipped = 0;
    long dropped = 0;
    long skipped_files = 0;
    std::string name;
    ReadFailure failure;
    long number = -1;
  };

  static State StateOf(const FrameSource& source, const SeekableSource* seekable) {
    return {source.FrameTime(),
            source.SkippedFrames(),
            source.DroppedFrames(),
            source.SkippedFiles(),
            source.FrameName(),
            source.Failure(),
            seekable ? seekable->FrameNumber() : -1};
  }

  std::unique_ptr<FrameSource> source_;
  SeekableSource* const seekable_;  // the source itself, when it can seek
  const double frames_per_second_;
  const int frame_count_;
  // The state of the frame delivered last.
  State delivered_;

  Mutex mutex_;
  std::condition_variable changed_;
  // The frame read ahead, what reading it gave (or threw), and the source's state then; valid
  // when ready_. The frame is the reader's alone, unlocked, while ready_ is false.
  cv::Mat ahead_;
  FrameRead ahead_read_ GUARDED_BY(mutex_) = FrameRead::kEnd;
  State ahead_state_ GUARDED_BY(mutex_);
  long seek_to_ GUARDED_BY(mutex_) = -1;  // a seek for the reader to make, or -1
  std::exception_ptr thrown_ GUARDED_BY(mutex_);
  bool ready_ GUARDED_BY(mutex_) = false;
  bool stopping_ GUARDED_BY(mutex_) = false;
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
