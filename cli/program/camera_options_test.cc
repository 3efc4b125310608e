#include "cli/program/camera_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/avi_files.h"
#include "testing/fake_v4l2_device.h"

namespace {

// What PrintCameras writes for system, and its status.
std::string Printed(CameraSystem& system, int& status) {
  TemporaryDirectory dir;
  std::FILE* const out = std::fopen((dir / "lista.txt").c_str(), "w");
  status = PrintCameras(system, out);
  std::fclose(out);
  std::ifstream in(dir / "lista.txt");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrintCameras, ListsEachCameraThatCapturesWithWhatItOffers) {
  FakeCameraSystem system(
      {{0, UvcWebcam()}, {1, UvcMetadataNode()}, {2, StepwiseCamera()}, {3, FailingDevice()}});
  system.Refuse(4, {NodeRefusal::kNoPermission, EACCES});
  int status = -1;
  EXPECT_EQ(Printed(system, status),
            "/dev/video0 · HD Webcam (usb-0000:00:14.0-1)\n"
            "  YUYV: 1280x720@10, 640x480@30/15\n"
            "  MJPG: 1920x1080@30, 1280x720@30\n"
            "\n"
            "/dev/video2 · Stepwise Camera (platform:stepwise-000)\n"
            "  YU12: de 16x16 a 1920x1080 en pasos de 8x8 @5-60\n"
            "  BGR3: de 32x32 a 1280x960 @1-30\n");
  EXPECT_EQ(status, 0);
  FakeCameraSystem none({{1, UvcMetadataNode()}});
  EXPECT_EQ(Printed(none, status), "No hay ninguna cámara.\n");
  EXPECT_EQ(status, 0);
}

TEST(PrintCameras, SaysSoWhenTheListingCannotBeWritten) {
  FakeCameraSystem system({{0, UvcWebcam()}});
  std::FILE* const full = std::fopen("/dev/full", "w");
  ASSERT_TRUE(full);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PrintCameras(system, full), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                "rectangulos-cli: No se puede escribir en la salida estándar", 0),
            0u);
  std::fclose(full);
}

TEST(PrintCameras, FindsNoCameraOnAMachineWithoutVideoNodes) {
  for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
    if (VideoNodeNumber(entry.path().filename()) >= 0) GTEST_SKIP() << "a video node";
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(PrintCameras(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No hay ninguna cámara.\n");
}

TEST(CameraDeviceOption, TakesANodeOrSaysWhatItExpects) {
  std::string error;
  EXPECT_EQ(CameraDeviceOption("/dev/video2", error), 2);
  EXPECT_EQ(CameraDeviceOption("2", error), 2);
  EXPECT_EQ(error, "");
  for (const char* value : {"/dev/sda", "video0", "/tmp/video0", "256", ""}) {
    EXPECT_FALSE(CameraDeviceOption(value, error)) << value;
    EXPECT_EQ(error, std::string("--camara espera un dispositivo de vídeo, /dev/videoN o su "
                                 "número N (de 0 a 255), no «") +
                         value + "»");
  }
  EXPECT_FALSE(CameraDeviceOption("/dev/video0\n", error));
  EXPECT_EQ(error.substr(error.size() - 16), "«/dev/video0?»");
}

// The command line's camera, planned on a stand-in webcam as a run plans it on the machine's:
// the device named or the first that offers the mode, an HD mode in MJPG where it reaches the
// rate, and a size it does not offer refused before anything is opened.
TEST(CameraRequestOf, AsksTheDeviceAndModeTheCommandLineNames) {
  const struct {
    std::vector<std::string> args;
    bool planned;
    std::string path;
    uint32_t fourcc;
    std::optional<double> fps;
  } cases[] = {
      {{"--camara"}, true, "/dev/video0", 0, std::nullopt},
      {{"--camara=2"}, true, "/dev/video2", 0, std::nullopt},
      {{"--camara", "--modo-camara", "1920x1080@30"},
       true,
       "/dev/video0",
       Fourcc('M', 'J', 'P', 'G'),
       30},
      {{"--camara=0", "--modo-camara", "1280x720@30"},
       true,
       "/dev/video0",
       Fourcc('M', 'J', 'P', 'G'),
       30},
      {{"--camara=/dev/video0", "--modo-camara", "640x480@15"},
       true,
       "/dev/video0",
       Fourcc('Y', 'U', 'Y', 'V'),
       15},
      {{"--camara=1"}, false, "/dev/video1", 0, std::nullopt},
      {{"--camara=0", "--modo-camara", "800x600"}, false, "/dev/video0", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions(c.args, error);
    ASSERT_TRUE(options) << error;
    FakeCameraSystem system({{0, UvcWebcam()}, {1, UvcMetadataNode()}, {2, StepwiseCamera()}});
    CameraPlan plan;
    CameraFailure failure;
    const bool planned = PlanCamera(CameraRequestOf(*options), system, plan, failure);
    ASSERT_EQ(planned, c.planned);
    EXPECT_EQ(planned ? plan.device.path : failure.path, c.path);
    if (!planned || c.fourcc == 0) continue;
    ASSERT_TRUE(plan.chosen);
    EXPECT_EQ(plan.chosen->fourcc, c.fourcc);
    EXPECT_EQ(plan.chosen->fps, c.fps);
  }
}

TEST(CameraModeOption, TakesAModeOrSaysWhyNot) {
  std::string error;
  const std::optional<CameraMode> mode = CameraModeOption("1280x720@30", error);
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->width, 1280u);
  EXPECT_EQ(mode->height, 720u);
  EXPECT_EQ(mode->fps, 30);
  const struct {
    const char* value;
    const char* error;
  } cases[] = {
      {"1280X720",
       "--modo-camara espera ANCHOxALTO o ANCHOxALTO@FPS, como 1280x720@30, no «1280X720»"},
      {"0x720@30", "--modo-camara «0x720@30» tiene un lado de 0 píxeles"},
      {"7681x4320", "--modo-camara «7681x4320» tiene más píxeles que uno de 7680 × 4320"},
      {"1280x720@0", "--modo-camara «1280x720@0»: los fotogramas por segundo van de 1 a 1000"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CameraModeOption(c.value, error)) << c.value;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
