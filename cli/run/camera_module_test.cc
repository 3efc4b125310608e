// The camera opened through the command's camera module, loaded into the test as the run loads
// it. No camera exists here: only the failures are tried, each told once on standard error.
#include "cli/run/camera_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/core/utils/logger.hpp>

#include "video/camera/v4l2_device.h"

namespace {

bool HasVideoNodes() {
  for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
    if (VideoNodeNumber(entry.path().filename()) >= 0) return true;
  }
  return false;
}

TEST(OpenCameraInModule, TellsWhyTheCameraAskedForCannotBeOpened) {
  if (HasVideoNodes()) GTEST_SKIP() << "a video node";
  // As the run module has it (cli/run_module_entry.cc): OpenCV's warnings would mix in.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
  ModeRefusal refusal;
  const CameraMode mode = ParseCameraMode("1280x720@30", refusal).value();
  const struct {
    CameraRequest request;
    const char* message;
  } cases[] = {
      {{250, std::nullopt}, "No se puede usar «/dev/video250» como cámara: no existe."},
      {{0, mode}, "No se puede usar «/dev/video0» como cámara: no existe."},
      {{std::nullopt, mode}, "No se puede encontrar ninguna cámara."},
      {{}, "No se puede encontrar ninguna cámara."},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenCameraInModule(c.request));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("rectangulos-cli: ") + c.message + "\n");
  }
}

}  // namespace
