#include "cli/outputs/video_outputs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <set>

#include "cli/outputs/video_encoders.h"
#include "testing/avi_files.h"

namespace {

// The image encoded for a video of size, as a run encodes it where the frame is analysed.
VideoImage Encoded(const cv::Mat& image, cv::Size size) {
  VideoEncoders encoders(true, false);
  encoders.Start(size);
  rectangulos::FrameAnalysis found;
  found.annotated = image;
  FrameVideos videos;
  encoders.Encode(found, videos);
  return videos[0];
}

VideoImage Encoded(const cv::Mat& image) { return Encoded(image, image.size()); }

// Makes a directory the working directory for as long as it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST(VideoOutputs, WritesEachChosenKindToItsFileAndScalesLaterSizesToTheFirst) {
  TemporaryDirectory dir;
  FilesAtPaths files;
  const cv::Mat red = SolidFrame(cv::Size(64, 48), cv::Scalar(0, 0, 255));
  const cv::Mat blue = SolidFrame(cv::Size(32, 24), cv::Scalar(255, 0, 0));
  VideoOutputs outputs(10, files);
  outputs.WriteKindTo(VideoKind::kAnnotated, dir / "cuadrados.avi");
  for (const cv::Mat& image : {red, blue}) {
    outputs.KeepImage(VideoKind::kAnnotated, Encoded(image, red.size()));
    outputs.KeepImage(VideoKind::kEdges, Encoded(image, red.size()));
    EXPECT_TRUE(outputs.ReserveFrame() && outputs.WriteFrame());
  }
  EXPECT_TRUE(outputs.Finish());
  EXPECT_FALSE(outputs.failed_path());
  const std::vector<cv::Mat> frames = DecodeVideoFile(dir / "cuadrados.avi");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].size(), red.size());
  EXPECT_LT(cv::norm(frames[0], red, cv::NORM_INF), 8);
  EXPECT_LT(cv::norm(frames[1], SolidFrame(red.size(), cv::Scalar(255, 0, 0)), cv::NORM_INF), 8);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(VideoOutputs, KeepsPhotographsCloseToTheImagesInEitherKind) {
  TemporaryDirectory dir;
  FilesAtPaths files;
  const cv::Mat photo = cv::imread(RECTANGULOS_MEDIA_DIR "/chambord_castle_640x480.jpg");
  cv::Mat grey;
  cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
  VideoOutputs outputs(25, files);
  outputs.WriteKindTo(VideoKind::kAnnotated, dir / "cuadrados.avi");
  outputs.WriteKindTo(VideoKind::kEdges, dir / "bordes.avi");
  outputs.KeepImage(VideoKind::kAnnotated, Encoded(photo));
  // A one-channel image is written as its grey colour.
  outputs.KeepImage(VideoKind::kEdges, Encoded(grey));
  ASSERT_TRUE(outputs.ReserveFrame() && outputs.WriteFrame() && outputs.Finish());
  const std::vector<cv::Mat> annotated = DecodeVideoFile(dir / "cuadrados.avi");
  const std::vector<cv::Mat> edges = DecodeVideoFile(dir / "bordes.avi");
  ASSERT_EQ(annotated.size(), 1u);
  ASSERT_EQ(edges.size(), 1u);
  // OpenCV's encoder at its default quality gave 42 dB on this photograph.
  EXPECT_GE(cv::PSNR(annotated[0], photo), 42);
  cv::Mat grey_bgr;
  cv::cvtColor(grey, grey_bgr, cv::COLOR_GRAY2BGR);
  EXPECT_GE(cv::PSNR(edges[0], grey_bgr), 42);
}

TEST(VideoOutputs, WritesExactlyTheNamedFileWhateverItsName) {
  TemporaryDirectory dir;
  FilesAtPaths files;
  const WorkingDirectory inside(dir.path());
  // Relative names that FFmpeg would otherwise read as a protocol or a numbered sequence.
  const std::set<std::string> names = {"tcp:127.0.0.1:9.avi", "pipe:1.avi", "file:x.avi",
                                       "clip%02d.avi", "con espacios ñ.avi"};
  for (const std::string& name : names) {
    VideoOutputs outputs(25, files);
    outputs.WriteKindTo(VideoKind::kAnnotated, name);
    outputs.KeepImage(VideoKind::kAnnotated,
                      Encoded(SolidFrame(cv::Size(32, 24), cv::Scalar(0, 255, 0))));
    EXPECT_TRUE(outputs.ReserveFrame() && outputs.WriteFrame() && outputs.Finish()) << name;
  }
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    written.insert(entry.path().filename());
    EXPECT_EQ(DecodeVideoFile(entry.path()).size(), 1u) << entry.path();
  }
  EXPECT_EQ(written, names);
}

TEST(VideoOutputs, ReportsAFileItCannotCreateAndWritesNoMore) {
  TemporaryDirectory dir;
  FilesAtPaths files;
  for (const std::string& path : {dir / "no-existe/cuadrados.avi", dir / "cuadrados.mp4"}) {
    VideoOutputs outputs(25, files);
    outputs.WriteKindTo(VideoKind::kEdges, path);
    outputs.WriteKindTo(VideoKind::kAnnotated, dir / "cuadrados.avi");
    const VideoImage black = Encoded(SolidFrame(cv::Size(32, 24), cv::Scalar::all(0)));
    outputs.KeepImage(VideoKind::kEdges, black);
    outputs.KeepImage(VideoKind::kAnnotated, black);
    EXPECT_FALSE(outputs.ReserveFrame());
    EXPECT_EQ(outputs.failed_path(), path);
    EXPECT_TRUE(outputs.Finish());
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(VideoOutputs, ReportsAnImageThatCouldNotBeEncodedAndWritesNoFile) {
  TemporaryDirectory dir;
  FilesAtPaths files;
  VideoOutputs outputs(25, files);
  outputs.WriteKindTo(VideoKind::kAnnotated, dir / "cuadrados.avi");
  outputs.WriteKindTo(VideoKind::kEdges, dir / "bordes.avi");
  outputs.KeepImage(VideoKind::kAnnotated, Encoded(SolidFrame(cv::Size(32, 24), cv::Scalar())));
  VideoImage failed;
  failed.failed = true;
  outputs.KeepImage(VideoKind::kEdges, failed);
  EXPECT_FALSE(outputs.ReserveFrame());
  EXPECT_EQ(outputs.failed_path(), dir / "bordes.avi");
  EXPECT_EQ(outputs.failed_error(), ENOMEM);
  EXPECT_TRUE(outputs.Finish());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
