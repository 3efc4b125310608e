// The camera for the command's runs, opened through a private module (rectangulos-camera) that
// links OpenCV's videoio, so that the run module reads files without loading videoio and the
// GStreamer and other libraries behind it. Called on the thread of the run.
#ifndef CLI_RUN_CAMERA_MODULE_H_
#define CLI_RUN_CAMERA_MODULE_H_

#include <memory>

#include "video/camera/camera_plan.h"
#include "video/frame_source.h"

/// The module's file, in the program's module folder.
inline constexpr const char* kCameraModuleFile = "librectangulos-camera.so";
/// The module's one exported function: void (const CameraRequest&, OpenedCamera&),
/// video/camera_source.h's OpenRequestedCamera on the machine's cameras.
inline constexpr const char* kCameraModuleEntry = "rectangulos_open_camera";

/// Opens the camera request asks for through the module (any available camera when it names
/// neither a device nor a mode); null after telling why on standard error when it cannot be
/// opened or the module cannot be loaded. When the mode it opens in is not the one asked
/// (another rate, or another mode set by the driver), says so on standard error first.
[[nodiscard]] std::unique_ptr<FrameSource> OpenCameraInModule(const CameraRequest& request = {});

#endif  // CLI_RUN_CAMERA_MODULE_H_
