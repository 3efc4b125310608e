#include "video/read_ahead_source.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/fake_frame_source.h"
#include "testing/same_image.h"
#include "video/file_source.h"

namespace {

std::vector<cv::Mat> NumberedFrames(int count) {
  std::vector<cv::Mat> frames;
  for (int i = 0; i < count; i++) frames.emplace_back(4, 6, CV_8UC3, cv::Scalar(i, 2 * i, 3 * i));
  return frames;
}

// Every read skips one damaged frame first, and the frame it delivers is shown half a second
// after the last; it may throw at one read.
struct SkippingSource : FakeFrameSource {
  long skipped = 0;
  int throw_at = -1;
  int reads = 0;
  using FakeFrameSource::FakeFrameSource;
  FrameRead NextFrame(cv::Mat& frame) override {
    if (reads++ == throw_at) throw std::runtime_error("decoder failure");
    ++skipped;
    return FakeFrameSource::NextFrame(frame);
  }
  long SkippedFrames() const override { return skipped; }
  double FrameTime() const override { return 0.5 * reads; }
  long DroppedFrames() const override { return 2 * skipped; }
  long SkippedFiles() const override { return 3 * skipped; }
  std::string FrameName() const override { return "foto" + std::to_string(reads) + ".jpg"; }
};

TEST(ReadAhead, DeliversTheSourcesFramesThenItsEndOrErrorWithItsReasonOnEveryLaterRead) {
  for (const FrameRead last : {FrameRead::kEnd, FrameRead::kError}) {
    auto fake = std::make_unique<FakeFrameSource>(NumberedFrames(5));
    fake->after_last = last;
    fake->failure = {ReadFailure::Kind::kCut, 5, 60};
    const std::unique_ptr<FrameSource> source = ReadAhead(std::move(fake));
    cv::Mat frame;
    for (const cv::Mat& expected : NumberedFrames(5)) {
      ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
      EXPECT_TRUE(SameImage(frame, expected));
    }
    EXPECT_EQ(source->NextFrame(frame), last);
    EXPECT_EQ(source->NextFrame(frame), last);
    const ReadFailure failure = source->Failure();
    EXPECT_EQ(failure.kind, ReadFailure::Kind::kCut);
    EXPECT_EQ(failure.frames_held, 5);
    EXPECT_EQ(failure.frames_declared, 60);
  }
}

TEST(ReadAhead, TellsTheCountsTimeAndNameOfTheFrameDeliveredNotOfTheOneReadAhead) {
  const std::unique_ptr<FrameSource> source =
      ReadAhead(std::make_unique<SkippingSource>(NumberedFrames(3)));
  cv::Mat frame;
  for (long delivered = 1; delivered <= 3; delivered++) {
    ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
    EXPECT_EQ(source->SkippedFrames(), delivered);
    EXPECT_EQ(source->DroppedFrames(), 2 * delivered);
    EXPECT_EQ(source->SkippedFiles(), 3 * delivered);
    EXPECT_EQ(source->FrameName(), "foto" + std::to_string(delivered) + ".jpg");
    EXPECT_EQ(source->FrameTime(), 0.5 * delivered);
  }
}

TEST(ReadAhead, ThrowsWhatTheSourceThrowsAtThatFrame) {
  auto fake = std::make_unique<SkippingSource>(NumberedFrames(3));
  fake->throw_at = 1;
  const std::unique_ptr<FrameSource> source = ReadAhead(std::move(fake));
  cv::Mat frame;
  EXPECT_EQ(source->NextFrame(frame), FrameRead::kFrame);
  EXPECT_THROW(source->NextFrame(frame), std::runtime_error);
  EXPECT_THROW(source->NextFrame(frame), std::runtime_error);
}

TEST(ReadAhead, ReleasesTheSourceWhenDroppedBeforeItsEnd) {
  bool released = false;
  {
    const std::unique_ptr<FrameSource> source =
        ReadAhead(std::make_unique<FakeFrameSource>(NumberedFrames(50), &released));
    cv::Mat frame;
    ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
  }
  EXPECT_TRUE(released);
}

TEST(ReadAhead, GivesAFilesFramesAsReadingItDirectly) {
  const std::string clip =
      std::string(RECTANGULOS_MEDIA_DIR) + "/brandenburg_gate_zoomout_640x480.avi";
  const std::unique_ptr<FrameSource> direct = OpenVideoFile(clip).source;
  const std::unique_ptr<FrameSource> ahead = ReadAhead(OpenVideoFile(clip).source);
  ASSERT_TRUE(direct && ahead);
  EXPECT_EQ(ahead->FrameCount(), direct->FrameCount());
  EXPECT_EQ(ahead->FramesPerSecond(), direct->FramesPerSecond());
  cv::Mat expected, frame;
  int frames = 0;
  for (FrameRead read; (read = direct->NextFrame(expected)) == FrameRead::kFrame; frames++) {
    ASSERT_EQ(ahead->NextFrame(frame), FrameRead::kFrame);
    ASSERT_TRUE(SameImage(frame, expected)) << "frame " << frames;
  }
  EXPECT_EQ(ahead->NextFrame(frame), FrameRead::kEnd);
  EXPECT_EQ(frames, 60);
}

}  // namespace
