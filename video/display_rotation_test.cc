// Clips marked with a turn, made by the ffmpeg command as a phone's are, open upright: at the
// turned size, with the picture where the ffmpeg command (as video players) shows it.
#include "video/display_rotation.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/avi_files.h"
#include "testing/run_command.h"
#include "video/file_source.h"

namespace {

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

// A red 64 x 32 clip of two frames with a blue 16-pixel square in its top-left corner.
std::string MakeClip(const TemporaryDirectory& dir) {
  const std::string path = dir / "plain.mp4";
  const CommandResult made =
      RunCommand(kFfmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i",
                           "color=red:s=64x32,drawbox=x=0:y=0:w=16:h=16:color=blue:t=fill",
                           "-frames:v", "2", "-c:v", "libx264", "-pix_fmt", "yuv444p", path});
  EXPECT_EQ(made.status, 0) << made.err;
  return path;
}

// The clip with the "rotate" tag a phone's clip has, which FFmpeg writes as a display matrix.
std::string MarkWithATurn(const std::string& clip, int rotate, const TemporaryDirectory& dir) {
  const std::string path = dir / ("turned" + std::to_string(rotate) + ".mp4");
  const CommandResult marked =
      RunCommand(kFfmpeg, {"-v", "error", "-y", "-i", clip, "-c", "copy", "-metadata:s:v:0",
                           "rotate=" + std::to_string(rotate), path});
  EXPECT_EQ(marked.status, 0) << marked.err;
  return path;
}

// The first frame as the ffmpeg command decodes it, turned as it turns it, in BGR.
cv::Mat FfmpegsFirstFrame(const std::string& path, cv::Size size, const TemporaryDirectory& dir) {
  const std::string raw = dir / "frame.bgr";
  const CommandResult decoded =
      RunCommand(kFfmpeg, {"-v", "error", "-y", "-i", path, "-frames:v", "1", "-f", "rawvideo",
                           "-pix_fmt", "bgr24", raw});
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  std::ifstream in(raw, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() != size.area() * 3u) return {};
  return cv::Mat(size, CV_8UC3, const_cast<char*>(bytes.data())).clone();
}

bool IsBlue(const cv::Vec3b& pixel) { return pixel[0] > 200 && pixel[2] < 60; }

TEST(OpenVideoFile, TurnsAClipMarkedWithATurnUprightAsTheFfmpegCommandShowsIt) {
  TemporaryDirectory dir;
  const std::string clip = MakeClip(dir);
  const struct {
    int rotate;
    cv::Size upright;
    cv::Point blue;  // a pixel of the square, upright
  } cases[] = {
      {0, {64, 32}, {4, 4}},
      {90, {32, 64}, {4, 59}},
      {180, {64, 32}, {59, 27}},
      {270, {32, 64}, {27, 4}},
  };
  for (const auto& c : cases) {
    const std::string path = MarkWithATurn(clip, c.rotate, dir);
    const std::unique_ptr<FrameSource> source = OpenVideoFile(path).source;
    ASSERT_TRUE(source) << c.rotate;
    cv::Mat frame;
    ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame) << c.rotate;
    ASSERT_EQ(frame.size(), c.upright) << c.rotate;
    const cv::Point opposite(c.upright.width - 1 - c.blue.x, c.upright.height - 1 - c.blue.y);
    EXPECT_TRUE(IsBlue(frame.at<cv::Vec3b>(c.blue))) << c.rotate;
    EXPECT_FALSE(IsBlue(frame.at<cv::Vec3b>(opposite))) << c.rotate;
    const cv::Mat expected = FfmpegsFirstFrame(path, c.upright, dir);
    ASSERT_FALSE(expected.empty()) << c.rotate;
    EXPECT_LT(cv::norm(frame, expected, cv::NORM_L1) / frame.total(), 3) << c.rotate;
    EXPECT_EQ(source->NextFrame(frame), FrameRead::kFrame) << c.rotate;
    EXPECT_EQ(frame.size(), c.upright) << c.rotate;
    EXPECT_EQ(source->NextFrame(frame), FrameRead::kEnd) << c.rotate;
  }
}

}  // namespace
