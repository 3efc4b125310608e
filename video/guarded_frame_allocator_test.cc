#include "video/guarded_frame_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

cv::Mat GuardedFrame(int rows, int cols, int type) {
  cv::Mat frame;
  frame.allocator = GuardedFrameAllocator();
  frame.create(rows, cols, type);
  return frame;
}

TEST(GuardedFrameAllocator, MakesWholeAlignedFramesWithSlackAfterThem) {
  for (const cv::Size size : {cv::Size(1, 1), cv::Size(640, 480), cv::Size(1280, 720)}) {
    cv::Mat frame = GuardedFrame(size.height, size.width, CV_8UC3);
    EXPECT_TRUE(IsGuardedFrame(frame)) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(frame.data) % 64, 0u) << size;
    frame.setTo(cv::Scalar(1, 2, 3));
    // The 64 bytes after the last element can be written, as FFmpeg's converter may.
    uchar* const end = frame.data + frame.total() * frame.elemSize();
    for (int i = 0; i < 64; ++i) end[i] = 7;
    EXPECT_EQ(frame.at<cv::Vec3b>(size.height - 1, size.width - 1), cv::Vec3b(1, 2, 3));
  }
}

TEST(GuardedFrameAllocator, TellsItsOwnWholeFramesFromOthers) {
  const cv::Mat guarded = GuardedFrame(4, 8, CV_8UC3);
  EXPECT_TRUE(IsGuardedFrame(guarded));
  EXPECT_FALSE(IsGuardedFrame(guarded.clone())) << "a copy is ordinary memory";
  EXPECT_FALSE(IsGuardedFrame(guarded.rowRange(1, 3))) << "part of a frame";
  EXPECT_FALSE(IsGuardedFrame(guarded.colRange(0, 4))) << "part of a frame";
  EXPECT_FALSE(IsGuardedFrame(cv::Mat(4, 8, CV_8UC3)));
  EXPECT_FALSE(IsGuardedFrame(cv::Mat()));
}

TEST(GuardedFrameAllocatorDeathTest, StopsTheProgramPastTheSlack) {
  for (const cv::Size size : {cv::Size(1, 1), cv::Size(64, 48), cv::Size(1280, 720)}) {
    const cv::Mat frame = GuardedFrame(size.height, size.width, CV_8UC3);
    const size_t bytes = frame.total() * frame.elemSize();
    volatile uchar* const guard = frame.data + (bytes + 2 * 64 - 1) / 64 * 64;
    EXPECT_DEATH(*guard = 0, "") << size;
  }
}

}  // namespace
