// A stand-in for a frame source (video/frame_source.h) that delivers frames the test gives.
// Used on one thread, as any source.
#ifndef TESTING_FAKE_FRAME_SOURCE_H_
#define TESTING_FAKE_FRAME_SOURCE_H_

#include <deque>
#include <vector>

#include "video/frame_source.h"

/// A source that delivers the given frames, then ends or fails; it says when it has been
/// released.
struct FakeFrameSource : FrameSource {
  std::deque<cv::Mat> frames;
  bool* released = nullptr;
  /// What every read after the last frame gives, and why when that is an error.
  FrameRead after_last = FrameRead::kEnd;
  ReadFailure failure;

  explicit FakeFrameSource(std::vector<cv::Mat> delivered, bool* released_flag = nullptr)
      : frames(delivered.begin(), delivered.end()), released(released_flag) {}
  ~FakeFrameSource() override {
    if (released) *released = true;
  }
  FrameRead NextFrame(cv::Mat& frame) override {
    if (frames.empty()) return after_last;
    frames.front().copyTo(frame);
    frames.pop_front();
    return FrameRead::kFrame;
  }
  double FramesPerSecond() const override { return 0; }
  int FrameCount() const override { return 0; }
  ReadFailure Failure() const override { return failure; }
};

#endif  // TESTING_FAKE_FRAME_SOURCE_H_
