// The camera for the command's runs, opened through a private module (rectangulos-camera) that
// links OpenCV's videoio, so that the run module reads files without loading videoio and the
// GStreamer and other libraries behind it. Called on the thread of the run.
#ifndef CLI_CAMERA_MODULE_H_
#define CLI_CAMERA_MODULE_H_

#include <memory>

#include "video/frame_source.h"

/// The module's file, in the program's module folder.
inline constexpr const char* kCameraModuleFile = "librectangulos-camera.so";
/// The module's one exported function: FrameSource* (), OpenCamera's source released, or null.
inline constexpr const char* kCameraModuleEntry = "rectangulos_open_camera";

/// Opens any available camera through the module; null when none can be opened, after a
/// message on standard error when the module itself cannot be loaded.
std::unique_ptr<FrameSource> OpenCameraInModule();

#endif  // CLI_CAMERA_MODULE_H_
