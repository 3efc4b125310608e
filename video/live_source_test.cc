#include "video/live_source.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "testing/same_image.h"

namespace {

cv::Mat Numbered(int i) { return cv::Mat(4, 6, CV_8UC3, cv::Scalar(i, 2 * i, 3 * i)); }

// A source that delivers frame i only once the test has let i frames go, and tells how many
// reads have been asked of it; after the frames let go, it ends as told or waits until
// interrupted.
class GatedSource : public FrameSource {
 public:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int let_go = 0;
    int asked = 0;
    bool end = false;
    bool interrupted = false;
    // Lets count more frames go, then waits until the source asks for the next one after them.
    void LetGoAndWait(int count) {
      std::unique_lock<std::mutex> lock(mutex);
      let_go += count;
      changed.notify_all();
      changed.wait(lock, [this] { return asked > let_go; });
    }
  };
  explicit GatedSource(Gate& gate) : gate_(gate) {}
  FrameRead NextFrame(cv::Mat& frame) override {
    std::unique_lock<std::mutex> lock(gate_.mutex);
    const int index = gate_.asked++;
    gate_.changed.notify_all();
    gate_.changed.wait(lock,
                       [&] { return index < gate_.let_go || gate_.end || gate_.interrupted; });
    if (index >= gate_.let_go) {
      failure_.kind = ReadFailure::Kind::kStreamClosed;
      return FrameRead::kError;
    }
    Numbered(index).copyTo(frame);
    time_ = index;
    return FrameRead::kFrame;
  }
  double FramesPerSecond() const override { return 25; }
  int FrameCount() const override { return 99; }
  double FrameTime() const override { return time_; }
  ReadFailure Failure() const override { return failure_; }

 private:
  Gate& gate_;
  double time_ = 0;
  ReadFailure failure_;
};

std::unique_ptr<FrameSource> Live(GatedSource::Gate& gate) {
  return ReadLive(std::make_unique<GatedSource>(gate), [&gate] {
    const std::lock_guard<std::mutex> lock(gate.mutex);
    gate.interrupted = true;
    gate.changed.notify_all();
  });
}

TEST(ReadLive, DeliversTheNewestFrameAndCountsThoseReplacedBeforeTheyWereTaken) {
  GatedSource::Gate gate;
  const std::unique_ptr<FrameSource> source = Live(gate);
  EXPECT_EQ(source->FrameCount(), 0);
  EXPECT_EQ(source->FramesPerSecond(), 25);
  cv::Mat frame;
  gate.LetGoAndWait(5);
  ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
  EXPECT_TRUE(SameImage(frame, Numbered(4)));
  EXPECT_EQ(source->DroppedFrames(), 4);
  EXPECT_EQ(source->FrameTime(), 4);
  gate.LetGoAndWait(1);
  ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
  EXPECT_TRUE(SameImage(frame, Numbered(5)));
  EXPECT_EQ(source->DroppedFrames(), 4);
}

TEST(ReadLive, DeliversTheLastFrameBeforeTheFailureAndTheFailureOnEveryLaterRead) {
  GatedSource::Gate gate;
  const std::unique_ptr<FrameSource> source = Live(gate);
  gate.LetGoAndWait(3);
  {
    const std::lock_guard<std::mutex> lock(gate.mutex);
    gate.end = true;
    gate.changed.notify_all();
  }
  cv::Mat frame;
  ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
  EXPECT_TRUE(SameImage(frame, Numbered(2)));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(source->NextFrame(frame), FrameRead::kError);
    EXPECT_EQ(source->Failure().kind, ReadFailure::Kind::kStreamClosed);
    EXPECT_EQ(source->DroppedFrames(), 2);
  }
}

TEST(ReadLive, InterruptsAReadThatWaitsWhenReleased) {
  GatedSource::Gate gate;
  std::unique_ptr<FrameSource> source = Live(gate);
  gate.LetGoAndWait(1);
  source.reset();
  EXPECT_TRUE(gate.interrupted);
}

}  // namespace
