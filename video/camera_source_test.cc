// The camera opened for a request. No camera exists here: the device's listing and the choice
// of its mode come from stand-ins (testing/fake_v4l2_device.h), whose nodes the capture library
// cannot open, so opening is tried as far as its failures.
#include "video/camera_source.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <fstream>

#include "testing/avi_files.h"
#include "testing/fake_v4l2_device.h"
#include "video/ffmpeg_input.h"

namespace {

static_assert(kMostModePixels == kMaxPicturePixels, "a camera's frames are bounded as a file's");

using Kind = CameraFailure::Kind;

CameraMode Mode(const char* text) {
  ModeRefusal refusal;
  return ParseCameraMode(text, refusal).value();
}

TEST(OpenRequestedCamera, FailsWhereTheCaptureCannotOpenTheNodeChosen) {
  TemporaryDirectory dir;
  std::ofstream(dir / "no-es-una-camara") << "un archivo";
  // A path that opens nothing, and a file that opens but answers no V4L2 ioctl.
  for (const std::string& capture_path : {dir / "no-existe", dir / "no-es-una-camara"}) {
    FakeCameraSystem system({{0, UvcWebcam()}}, capture_path);
    const OpenedCamera opened = OpenRequestedCamera({0, Mode("1280x720@30")}, system);
    EXPECT_FALSE(opened.source) << capture_path;
    EXPECT_EQ(opened.failure.kind, Kind::kNotOpened) << capture_path;
    EXPECT_EQ(opened.failure.path, "/dev/video0") << capture_path;
    ASSERT_TRUE(opened.failure.chosen) << capture_path;
    EXPECT_EQ(opened.failure.chosen->fourcc, V4L2_PIX_FMT_MJPEG) << capture_path;
    EXPECT_FALSE(opened.set) << capture_path;
  }
}

TEST(OpenRequestedCamera, RefusesBeforeOpeningWhatTheDeviceDoesNotOffer) {
  FakeCameraSystem system({{0, UvcWebcam()}, {1, UvcMetadataNode()}, {3, FailingDevice()}});
  const struct {
    CameraRequest request;
    Kind kind;
  } cases[] = {
      {{0, Mode("800x600@30")}, Kind::kSizeNotOffered},
      {{1, std::nullopt}, Kind::kNoCapture},
      {{3, Mode("640x480")}, Kind::kNotAnswering},
      {{5, std::nullopt}, Kind::kNode},
      {{std::nullopt, Mode("1001x1000")}, Kind::kSizeNotOffered},
  };
  for (const auto& c : cases) {
    const OpenedCamera opened = OpenRequestedCamera(c.request, system);
    EXPECT_FALSE(opened.source);
    EXPECT_EQ(opened.failure.kind, c.kind) << c.request.device.value_or(-1);
  }
}

}  // namespace
