#include "video/camera/camera_choice.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testing/fake_v4l2_device.h"

namespace {

TEST(ParseCameraMode, ReadsWidthHeightAndRate) {
  const struct {
    const char* text;
    uint32_t width, height;
    std::optional<int> fps;
  } cases[] = {
      {"1280x720@30", 1280, 720, 30},
      {"640x480", 640, 480, std::nullopt},
      {"1x1@1", 1, 1, 1},
      {"7680x4320@1000", 7680, 4320, 1000},
      {"4320x7680", 4320, 7680, {}},
      {"1920x1080@60", 1920, 1080, 60},
  };
  for (const auto& c : cases) {
    ModeRefusal refusal = ModeRefusal::kRate;
    const std::optional<CameraMode> mode = ParseCameraMode(c.text, refusal);
    ASSERT_TRUE(mode) << c.text;
    EXPECT_EQ(mode->width, c.width) << c.text;
    EXPECT_EQ(mode->height, c.height) << c.text;
    EXPECT_EQ(mode->fps, c.fps) << c.text;
  }
}

TEST(ParseCameraMode, RefusesEveryOtherTextWithItsReason) {
  const struct {
    const char* text;
    ModeRefusal refusal;
  } cases[] = {
      {"", ModeRefusal::kForm},
      {"1280", ModeRefusal::kForm},
      {"1280x", ModeRefusal::kForm},
      {"x720", ModeRefusal::kForm},
      {"1280X720", ModeRefusal::kForm},
      {"1280×720", ModeRefusal::kForm},
      {"1280*720", ModeRefusal::kForm},
      {"1280x720@", ModeRefusal::kForm},
      {"1280x720@30fps", ModeRefusal::kForm},
      {"1280x720@30@30", ModeRefusal::kForm},
      {"1280x720@29.97", ModeRefusal::kForm},
      {"1280x720@+30", ModeRefusal::kForm},
      {" 1280x720", ModeRefusal::kForm},
      {"1280x720 ", ModeRefusal::kForm},
      {"1280x720\n", ModeRefusal::kForm},
      {"+1280x720", ModeRefusal::kForm},
      {"-1x720", ModeRefusal::kForm},
      {"01280x720", ModeRefusal::kForm},
      {"1280x0720", ModeRefusal::kForm},
      {"1280x720@030", ModeRefusal::kForm},
      {"1280x720x3", ModeRefusal::kForm},
      {"0x720", ModeRefusal::kZeroSide},
      {"1280x0@30", ModeRefusal::kZeroSide},
      {"7681x4320", ModeRefusal::kTooLarge},
      {"4320x7681", ModeRefusal::kTooLarge},
      {"65535x65535@30", ModeRefusal::kTooLarge},
      {"99999999999999999999x99999999999999999999", ModeRefusal::kTooLarge},
      {"1280x720@0", ModeRefusal::kRate},
      {"1280x720@1001", ModeRefusal::kRate},
      {"1280x720@99999999999999999999", ModeRefusal::kRate},
  };
  for (const auto& c : cases) {
    ModeRefusal refusal = ModeRefusal::kRate;
    EXPECT_FALSE(ParseCameraMode(c.text, refusal)) << c.text;
    EXPECT_EQ(refusal, c.refusal) << c.text;
  }
}

TEST(ParseCameraDevice, TakesAVideoNodeByPathOrNumberAndNothingElse) {
  const struct {
    const char* text;
    std::optional<int> node;
  } cases[] = {
      {"/dev/video2", 2},
      {"2", 2},
      {"0", 0},
      {"/dev/video0", 0},
      {"255", 255},
      {"/dev/video255", 255},
      {"", std::nullopt},
      {"/dev/video", std::nullopt},
      {"256", std::nullopt},
      {"/dev/video256", std::nullopt},
      {"02", std::nullopt},
      {"/dev/video02", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {" 2", std::nullopt},
      {"2 ", std::nullopt},
      {"0x2", std::nullopt},
      {"1e2", std::nullopt},
      {"video2", std::nullopt},
      {"dev/video2", std::nullopt},
      {"/dev/video2/", std::nullopt},
      {"/dev//video2", std::nullopt},
      {"/dev/../dev/video2", std::nullopt},
      {"/dev/video2x", std::nullopt},
      {"/dev/video-1", std::nullopt},
      {"/tmp/video2", std::nullopt},
      {"/dev/vbi0", std::nullopt},
      {"/dev/media0", std::nullopt},
      {"/dev/v4l/by-id/usb-HD_Webcam-video-index0", std::nullopt},
      {"/dev/sda", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCameraDevice(c.text), c.node) << "«" << c.text << "»";
}

// A webcam that offers 640x480 and 1280x720 at 30 frames a second in both formats.
FakeCamera BothFormatsCamera() {
  FakeCamera camera = UvcWebcam();
  camera.formats = {
      {V4L2_PIX_FMT_YUYV, "YUYV", {DiscreteSize(640, 480, {30}), DiscreteSize(1280, 720, {30})}},
      {V4L2_PIX_FMT_MJPEG, "MJPG", {DiscreteSize(640, 480, {30}), DiscreteSize(1280, 720, {30})}},
  };
  return camera;
}

// Only a format the capture cannot read, and a size of unknown rates.
FakeCamera UnreadableAndSilentCamera() {
  FakeCamera camera = UvcWebcam();
  camera.formats = {{V4L2_PIX_FMT_H264, "H.264", {DiscreteSize(1920, 1080, {30})}},
                    {V4L2_PIX_FMT_YUYV, "YUYV", {DiscreteSize(320, 240, {})}}};
  return camera;
}

// The listing of camera, as the choice reads it.
VideoDevice Listed(const FakeCamera& camera) {
  FakeCameraSystem system({{0, camera}});
  return ListCameras(system).at(0);
}

// A chosen mode as "MJPG 1280x720@30", "... below" when under the rate asked; "none".
std::string Chosen(const std::optional<ChosenMode>& mode) {
  if (!mode) return "none";
  std::ostringstream out;
  for (int shift = 0; shift < 32; shift += 8) out << static_cast<char>(mode->fourcc >> shift);
  out << " " << mode->width << "x" << mode->height;
  if (mode->fps) out << "@" << *mode->fps;
  if (mode->below_asked) out << " below";
  return out.str();
}

TEST(ChooseMode, TakesTheExactSizeTheNearestRateAndPrefersMjpg) {
  const struct {
    const char* what;
    FakeCamera camera;
    const char* mode;
    const char* chosen;
  } cases[] = {
      {"HD at the rate only MJPG reaches", UvcWebcam(), "1280x720@30", "MJPG 1280x720@30"},
      {"HD at a rate YUYV offers exactly", UvcWebcam(), "1280x720@10", "YUYV 1280x720@10"},
      {"the nearest rate above", UvcWebcam(), "1280x720@5", "YUYV 1280x720@10"},
      {"the one rate above", UvcWebcam(), "1280x720@20", "MJPG 1280x720@30"},
      {"the highest below", UvcWebcam(), "1280x720@60", "MJPG 1280x720@30 below"},
      {"the highest of all", UvcWebcam(), "1280x720", "MJPG 1280x720@30"},
      {"full HD", UvcWebcam(), "1920x1080@15", "MJPG 1920x1080@30"},
      {"a size of YUYV alone", UvcWebcam(), "640x480@30", "YUYV 640x480@30"},
      {"between listed rates", UvcWebcam(), "640x480@20", "YUYV 640x480@30"},
      {"the lower listed rate", UvcWebcam(), "640x480@10", "YUYV 640x480@15"},
      {"below every listed rate", UvcWebcam(), "640x480@60", "YUYV 640x480@30 below"},
      {"a size not offered", UvcWebcam(), "800x600@30", "none"},
      {"a size swapped", UvcWebcam(), "720x1280@30", "none"},
      {"both formats, HD", BothFormatsCamera(), "1280x720@30", "MJPG 1280x720@30"},
      {"both formats, small", BothFormatsCamera(), "640x480@30", "MJPG 640x480@30"},
      {"both formats, no rate", BothFormatsCamera(), "640x480", "MJPG 640x480@30"},
      {"a step of intervals", StepwiseCamera(), "1920x1080@25", "YU12 1920x1080@30"},
      {"an interval of the steps", StepwiseCamera(), "1920x1080@60", "YU12 1920x1080@60"},
      {"the steps' nearest above", StepwiseCamera(), "1920x1080@7", "YU12 1920x1080@7.5"},
      {"past the steps' slowest", StepwiseCamera(), "1920x1080@1", "YU12 1920x1080@5"},
      {"past the steps' fastest", StepwiseCamera(), "1920x1080@100", "YU12 1920x1080@60 below"},
      {"a continuous range's exact rate", StepwiseCamera(), "640x480@25", "BGR3 640x480@25"},
      {"its slowest", StepwiseCamera(), "1280x960@1", "BGR3 1280x960@1"},
      {"one rate in both ranges", StepwiseCamera(), "1280x960@30", "YU12 1280x960@30"},
      {"a size on the steps", StepwiseCamera(), "1000x1000@30", "YU12 1000x1000@30"},
      {"a size off the steps", StepwiseCamera(), "1001x1000@30", "none"},
      {"below the range", StepwiseCamera(), "8x8@30", "none"},
      {"an unreadable format's size", UnreadableAndSilentCamera(), "1920x1080@30", "none"},
      {"rates untold, one asked", UnreadableAndSilentCamera(), "320x240@30", "YUYV 320x240@30"},
      {"rates untold, none asked", UnreadableAndSilentCamera(), "320x240", "YUYV 320x240"},
  };
  for (const auto& c : cases) {
    ModeRefusal refusal;
    const std::optional<CameraMode> mode = ParseCameraMode(c.mode, refusal);
    ASSERT_TRUE(mode) << c.mode;
    EXPECT_EQ(Chosen(ChooseMode(Listed(c.camera), *mode)), c.chosen) << c.what;
  }
}

TEST(SameRate, TakesADriversRoundingForTheRateButNotNtscs) {
  EXPECT_TRUE(SameRate(10000000.0 / 333333, 30));
  EXPECT_TRUE(SameRate(30, 30));
  EXPECT_FALSE(SameRate(30000.0 / 1001, 30));
  EXPECT_FALSE(SameRate(15, 30));
}

TEST(FormatPreference, PutsMjpgBeforeYuyvAndLeavesOutWhatCannotBeRead) {
  ASSERT_TRUE(FormatPreference(V4L2_PIX_FMT_MJPEG));
  ASSERT_TRUE(FormatPreference(V4L2_PIX_FMT_YUYV));
  EXPECT_LT(*FormatPreference(V4L2_PIX_FMT_MJPEG), *FormatPreference(V4L2_PIX_FMT_YUYV));
  for (const uint32_t other : {V4L2_PIX_FMT_UYVY, V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_GREY}) {
    ASSERT_TRUE(FormatPreference(other));
    EXPECT_LT(*FormatPreference(V4L2_PIX_FMT_YUYV), *FormatPreference(other));
  }
  for (const uint32_t unread : {V4L2_PIX_FMT_H264, V4L2_PIX_FMT_HEVC, Fourcc('Z', 'Z', 'Z', 'Z')}) {
    EXPECT_FALSE(FormatPreference(unread));
  }
}

}  // namespace
