#include "video/ffmpeg_decoder.h"

#include <gtest/gtest.h>

#include <tuple>

#include "testing/avi_files.h"

namespace {

TEST(OpenFfmpegDecoder, DeliversEveryFrameAtItsOwnSizeWhenTheSizeChanges) {
  TemporaryDirectory dir;
  const cv::Mat small = SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255));
  const cv::Mat large = SolidFrame(cv::Size(400, 64), cv::Scalar(255, 0, 0));
  for (const auto& [name, first, second] :
       {std::tuple{"grows.avi", small, large}, std::tuple{"shrinks.avi", large, small}}) {
    WriteJpegAvi(dir / name, {first, second, second});
    auto source = OpenFfmpegDecoder(dir / name);
    ASSERT_TRUE(source) << name;
    cv::Mat frame;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(source->NextFrame(frame)) << name << " frame " << i;
      const cv::Mat& expected = i == 0 ? first : second;
      ASSERT_EQ(frame.size(), expected.size()) << name << " frame " << i;
      EXPECT_LT(cv::norm(frame, expected, cv::NORM_INF), 8) << name << " frame " << i;
    }
    EXPECT_FALSE(source->NextFrame(frame)) << name;
    EXPECT_FALSE(source->NextFrame(frame)) << name << ": the end stays the end";
  }
}

TEST(OpenFfmpegDecoder, ReadsPlainFilesOnly) {
  TemporaryDirectory dir;
  WriteUncompressedAvi(dir / "clip.avi", {SolidFrame(cv::Size(8, 8), cv::Scalar::all(0))}, true);
  EXPECT_TRUE(OpenFfmpegDecoder(dir / "clip.avi"));
  EXPECT_TRUE(OpenFfmpegDecoder("file:" + dir / "clip.avi"));
  EXPECT_FALSE(OpenFfmpegDecoder("http://127.0.0.1:9/clip.avi"));
  EXPECT_FALSE(OpenFfmpegDecoder("pipe:0"));
}

}  // namespace
