#include "video/capture_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "testing/avi_files.h"

namespace {

// Top half white, bottom half black, as seen upright.
cv::Mat WhiteOverBlack(cv::Size size) {
  cv::Mat frame = SolidFrame(size, cv::Scalar::all(0));
  frame.rowRange(0, size.height / 2).setTo(cv::Scalar::all(255));
  return frame;
}

std::vector<cv::Mat> ReadAll(FrameSource& source) {
  std::vector<cv::Mat> frames;
  cv::Mat frame;
  while (source.NextFrame(frame) == FrameRead::kFrame) frames.push_back(frame.clone());
  return frames;
}

TEST(OpenVideoFile, DeliversUncompressedFramesUprightWhicheverWayTheyAreStored) {
  TemporaryDirectory dir;
  const cv::Mat upright = WhiteOverBlack(cv::Size(16, 10));
  for (bool bottom_up : {true, false}) {
    const std::string path = dir / (bottom_up ? "bottom-up.avi" : "top-down.avi");
    WriteUncompressedAvi(path, {upright, upright, upright}, bottom_up);
    auto source = OpenVideoFile(path).source;
    ASSERT_TRUE(source) << path;
    const std::vector<cv::Mat> frames = ReadAll(*source);
    ASSERT_EQ(frames.size(), 3u) << path;
    for (const cv::Mat& frame : frames) {
      EXPECT_EQ(cv::norm(frame, upright, cv::NORM_INF), 0) << path;
    }
  }
}

TEST(OpenVideoFile, ReportsTheDeclaredRateAndLength) {
  TemporaryDirectory dir;
  const cv::Mat frame = SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255));
  ASSERT_TRUE(WriteMjpgAvi(dir / "clip.avi", {frame, frame, frame, frame}, 12));
  auto source = OpenVideoFile(dir / "clip.avi").source;
  ASSERT_TRUE(source);
  EXPECT_DOUBLE_EQ(source->FramesPerSecond(), 12);
  EXPECT_EQ(source->FrameCount(), 4);
  EXPECT_EQ(ReadAll(*source).size(), 4u);
}

TEST(OpenVideoFile, OpensExactlyTheNamedFileWhateverItsName) {
  TemporaryDirectory dir;
  const cv::Mat red = SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255));
  const cv::Mat blue = SolidFrame(cv::Size(32, 24), cv::Scalar(255, 0, 0));
  // Numbered neighbours that an image-sequence reading of "%02d" would pick up instead.
  for (const char* neighbour : {"clip00.avi", "clip01.avi", "clip02.avi", "clip00.png"}) {
    WriteUncompressedAvi(dir / neighbour, {blue}, true);
  }
  for (const char* name : {"clip%02d.avi", "con espacios y acentos ñ á.avi", "tcp:127.0.0.1:9.avi",
                           "videotestsrc ! appsink.avi", "file:clip.avi", "http:x.avi"}) {
    WriteUncompressedAvi(dir / name, {red, red}, true);
    auto source = OpenVideoFile(dir / name).source;
    ASSERT_TRUE(source) << name;
    const std::vector<cv::Mat> frames = ReadAll(*source);
    ASSERT_EQ(frames.size(), 2u) << name;
    EXPECT_EQ(cv::norm(frames[0], red, cv::NORM_INF), 0) << name;
  }
}

TEST(OpenVideoFile, RefusesWhatIsNotAReadableVideoFile) {
  TemporaryDirectory dir;
  std::ofstream(dir / "texto.avi") << "esto no es un vídeo\n";
  std::ofstream(dir / "vacio.avi");
  mkdir((dir / "carpeta.avi").c_str(), 0755);
  mkfifo((dir / "tuberia.avi").c_str(), 0600);  // opening it must not wait for a writer
  for (const std::string& path :
       {dir / "texto.avi", dir / "vacio.avi", dir / "carpeta.avi", dir / "tuberia.avi",
        dir / "no-existe.avi", std::string("videotestsrc ! appsink"),
        std::string("http://127.0.0.1:9/x.avi"), std::string("")}) {
    EXPECT_FALSE(OpenVideoFile(path).source) << path;
  }
}

TEST(OpenCamera, FindsNoCameraWhereThereIsNone) {
  struct stat info;
  if (stat("/dev/video0", &info) == 0) GTEST_SKIP() << "this machine has a camera";
  EXPECT_FALSE(OpenCamera());
}

}  // namespace
