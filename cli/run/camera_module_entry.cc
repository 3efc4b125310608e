// The entry of the camera module (cli/run/camera_module.h), the one symbol it exports.
#include "video/camera/v4l2_device.h"
#include "video/camera_source.h"

extern "C" void rectangulos_open_camera(const CameraRequest& request, OpenedCamera& opened) {
  // An exception cannot cross into the caller through a C entry; a camera that throws is one
  // that cannot be opened.
  try {
    opened = OpenRequestedCamera(request, *MachineCameras());
  } catch (...) {
    opened.source.reset();
    opened.failure.kind =
        opened.path.empty() ? CameraFailure::Kind::kNoCamera : CameraFailure::Kind::kNotOpened;
    opened.failure.path = opened.path;
    opened.failure.chosen = opened.chosen;
  }
}
