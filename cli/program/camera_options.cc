#include "cli/program/camera_options.h"

#include <cerrno>

#include "cli/runtime/failure_report.h"
#include "text/camera_messages.h"
#include "text/name_characters.h"
#include "text/run_failures.h"
#include "video/camera/video_devices.h"

int PrintCameras(CameraSystem& system, std::FILE* out) {
  const std::string text = CameraListText(ListCameras(system));
  if (std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0 && !std::ferror(out)) return 0;
  return Fail(Failure::Write("-", errno));
}

int PrintCameras() { return PrintCameras(*MachineCameras(), stdout); }

std::optional<int> CameraDeviceOption(const std::string& value, std::string& error) {
  const std::optional<int> device = ParseCameraDevice(value);
  if (!device) {
    error = "--camara espera un dispositivo de vídeo, /dev/videoN o su número N (de 0 a " +
            std::to_string(kMostVideoNodes - 1) + "), no «" + ShownText(value) + "»";
  }
  return device;
}

std::optional<CameraMode> CameraModeOption(const std::string& value, std::string& error) {
  ModeRefusal refusal = ModeRefusal::kForm;
  const std::optional<CameraMode> mode = ParseCameraMode(value, refusal);
  if (mode) return mode;
  const std::string shown = "«" + ShownText(value) + "»";
  switch (refusal) {
    case ModeRefusal::kForm:
      error = "--modo-camara espera ANCHOxALTO o ANCHOxALTO@FPS, como 1280x720@30, no " + shown;
      break;
    case ModeRefusal::kZeroSide:
      error = "--modo-camara " + shown + " tiene un lado de 0 píxeles";
      break;
    case ModeRefusal::kTooLarge:
      error = "--modo-camara " + shown + " tiene más píxeles que uno de 7680 × 4320";
      break;
    case ModeRefusal::kRate:
      error = "--modo-camara " + shown + ": los fotogramas por segundo van de " +
              std::to_string(kLowestAskedRate) + " a " + std::to_string(kHighestAskedRate);
      break;
  }
  return std::nullopt;
}

CameraRequest CameraRequestOf(const CliOptions& options) {
  return {options.camera_device, options.camera_mode};
}
