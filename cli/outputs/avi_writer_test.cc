#include "cli/outputs/avi_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>

#include "testing/avi_files.h"
#include "video/capture_source.h"

namespace {

std::vector<uchar> Jpeg(const cv::Mat& image) {
  std::vector<uchar> jpeg;
  cv::imencode(".jpg", image, jpeg);
  return jpeg;
}

TEST(AviWriter, FinishesAFileThatDeclaresItsFramesAndRate) {
  TemporaryDirectory dir;
  FilesAtPaths files;
  const std::vector<cv::Mat> frames = MovingRectangleFrames(3);
  for (double fps : {1.0, 30000 / 1001.0, 25.0, 1000.0}) {
    const std::string path = dir / "video.avi";
    {
      const std::unique_ptr<AviWriter> writer =
          AviWriter::Create(files, path, frames[0].size(), fps);
      ASSERT_TRUE(writer);
      for (const cv::Mat& frame : frames) {
        const std::vector<uchar> jpeg = Jpeg(frame);
        ASSERT_TRUE(writer->Reserve(jpeg.size()) && writer->Write(jpeg));
      }
      EXPECT_TRUE(writer->Finish());
    }
    const std::unique_ptr<FrameSource> video = OpenVideoFile(path).source;
    ASSERT_TRUE(video) << fps;
    EXPECT_EQ(video->FrameCount(), 3) << fps;
    EXPECT_NEAR(video->FramesPerSecond(), fps, 1e-9);
    const std::vector<cv::Mat> decoded = DecodeVideoFile(path);
    ASSERT_EQ(decoded.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_GT(cv::PSNR(decoded[i], frames[i]), 30);
  }
}

TEST(AviWriter, LeavesNoFileWithoutAFrame) {
  TemporaryDirectory dir;
  FilesAtPaths files;
  const std::vector<uchar> jpeg = Jpeg(SolidFrame(cv::Size(32, 24), cv::Scalar::all(0)));
  {
    const std::unique_ptr<AviWriter> finished =
        AviWriter::Create(files, dir / "a.avi", {32, 24}, 25);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->Finish());
    // Room taken for a frame that never came, as when a run stops before writing it.
    const std::unique_ptr<AviWriter> destroyed =
        AviWriter::Create(files, dir / "b.avi", {32, 24}, 25);
    ASSERT_TRUE(destroyed && destroyed->Reserve(jpeg.size()));
  }
  EXPECT_FALSE(AviWriter::Create(files, dir / "no-existe/c.avi", {32, 24}, 25));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
