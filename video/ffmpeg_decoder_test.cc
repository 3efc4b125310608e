#include "video/ffmpeg_decoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <tuple>

#include "testing/avi_files.h"
#include "video/guarded_frame_allocator.h"

namespace {

// The decoder of the file at path, through a descriptor closed before the decoder is used.
std::unique_ptr<FrameSource> Decoder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  auto decoder = OpenFfmpegDecoder(fd);
  close(fd);
  return decoder;
}

TEST(OpenFfmpegDecoder, DeliversEveryFrameAtItsOwnSizeWhenTheSizeChanges) {
  TemporaryDirectory dir;
  const cv::Mat small = SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255));
  const cv::Mat large = SolidFrame(cv::Size(400, 64), cv::Scalar(255, 0, 0));
  for (const auto& [name, first, second] :
       {std::tuple{"grows.avi", small, large}, std::tuple{"shrinks.avi", large, small}}) {
    WriteJpegAvi(dir / name, {first, second, second});
    auto source = Decoder(dir / name);
    ASSERT_TRUE(source) << name;
    cv::Mat frame;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame) << name << " frame " << i;
      const cv::Mat& expected = i == 0 ? first : second;
      ASSERT_EQ(frame.size(), expected.size()) << name << " frame " << i;
      EXPECT_LT(cv::norm(frame, expected, cv::NORM_INF), 8) << name << " frame " << i;
    }
    EXPECT_EQ(source->NextFrame(frame), FrameRead::kEnd) << name;
    EXPECT_EQ(source->NextFrame(frame), FrameRead::kEnd) << name << ": the end stays the end";
  }
}

TEST(OpenFfmpegDecoder, ConvertsRowsOfWholeBlocksStraightIntoAGuardedFrameItKeeps) {
  // 128 pixels: rows a multiple of 64 pixels long need no padding, so no copy.
  TemporaryDirectory dir;
  const cv::Mat picture = SolidFrame(cv::Size(128, 48), cv::Scalar(0, 255, 0));
  WriteJpegAvi(dir / "wide.avi", {picture, picture, picture});
  auto source = Decoder(dir / "wide.avi");
  ASSERT_TRUE(source);
  cv::Mat frame(48, 128, CV_8UC3);
  ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
  EXPECT_TRUE(IsGuardedFrame(frame)) << "ordinary memory is replaced";
  const uchar* const data = frame.data;
  ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
  EXPECT_EQ(frame.data, data) << "the frame's memory is used again";
  EXPECT_LT(cv::norm(frame, picture, cv::NORM_INF), 8);
}

TEST(OpenFfmpegDecoder, RefusesADescriptorThatIsNotAnOpenFile) {
  EXPECT_FALSE(OpenFfmpegDecoder(-1));
}

}  // namespace
