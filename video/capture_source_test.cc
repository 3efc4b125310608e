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

// The first bytes of a video, up to some way into its first frame.
void WriteCutInItsFirstFrame(const std::string& whole, const std::string& cut) {
  std::ifstream in(whole, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.find("movi") + 40);
}

TEST(OpenVideoFile, RefusesWhatIsNotAReadableVideoFileAndTellsWhy) {
  TemporaryDirectory dir;
  std::ofstream(dir / "texto.avi") << "esto no es un vídeo\n";
  std::ofstream(dir / "vacio.avi");
  mkdir((dir / "carpeta.avi").c_str(), 0755);
  mkfifo((dir / "tuberia.avi").c_str(), 0600);  // opening it must not wait for a writer
  WriteJpegAvi(dir / "entero.avi", std::vector<cv::Mat>(6, WhiteOverBlack(cv::Size(64, 48))));
  WriteCutInItsFirstFrame(dir / "entero.avi", dir / "cortado.avi");
  const struct Case {
    std::string path;
    VideoOpenFailure failure;
  } cases[] = {
      {dir / "texto.avi", VideoOpenFailure::kNoVideo},
      {dir / "vacio.avi", VideoOpenFailure::kNoVideo},
      {dir / "tuberia.avi", VideoOpenFailure::kNoVideo},
      {dir / "carpeta.avi", VideoOpenFailure::kFolder},
      {dir / "no-existe.avi", VideoOpenFailure::kNoSuchFile},
      {dir / "texto.avi/dentro.avi", VideoOpenFailure::kNoSuchFile},
      {"videotestsrc ! appsink", VideoOpenFailure::kNoSuchFile},
      {"http://127.0.0.1:9/x.avi", VideoOpenFailure::kNoSuchFile},
      {"", VideoOpenFailure::kNoSuchFile},
      {dir / "cortado.avi", VideoOpenFailure::kCut},
  };
  for (const Case& c : cases) {
    const OpenedVideo opened = OpenVideoFile(c.path);
    EXPECT_FALSE(opened.source) << c.path;
    EXPECT_EQ(opened.failure, c.failure) << c.path;
  }
}

TEST(OpenCamera, FindsNoCameraWhereThereIsNone) {
  struct stat info;
  if (stat("/dev/video0", &info) == 0) GTEST_SKIP() << "this machine has a camera";
  EXPECT_FALSE(OpenCamera());
}

}  // namespace
