// The command's camera options, one call each for its command line (cli/program/cli_options.h):
// --camaras lists the machine's cameras, --camara DISPOSITIVO names one ("/dev/video2" or "2"),
// --modo-camara ANCHOxALTO@FPS asks a mode of it. The values read here go into a CameraRequest
// (video/camera/camera_plan.h), which the run hands to OpenCameraInModule
// (cli/run/camera_module.h). Reading a value is a pure function, any thread; the listing asks the
// machine's video devices directly (V4L2, no capture library, so the command answers at once)
// on the calling thread.
#ifndef CLI_PROGRAM_CAMERA_OPTIONS_H_
#define CLI_PROGRAM_CAMERA_OPTIONS_H_

#include <cstdio>
#include <optional>
#include <string>

#include "cli/program/cli_options.h"
#include "video/camera/camera_choice.h"
#include "video/camera/camera_plan.h"
#include "video/camera/v4l2_device.h"

/// --camaras: writes the listing of system's cameras (text/camera_messages.h) to out; 0, or 1
/// after telling why when it cannot be written.
[[nodiscard]] int PrintCameras(CameraSystem& system, std::FILE* out);
/// --camaras on the machine's own cameras and standard output.
[[nodiscard]] int PrintCameras();

/// --camara's value: the node number N of "/dev/videoN" or "N"; nothing, with error set to
/// the reason (for a usage error), for any other text.
[[nodiscard]] std::optional<int> CameraDeviceOption(const std::string& value, std::string& error);

/// --modo-camara's value, "ANCHOxALTO" or "ANCHOxALTO@FPS"; nothing, with error set to the
/// reason (for a usage error), for any other text.
[[nodiscard]] std::optional<CameraMode> CameraModeOption(const std::string& value,
                                                         std::string& error);

/// The camera options asks for: the device of --camara=DISPOSITIVO and the mode of
/// --modo-camara, either or both left out for any.
CameraRequest CameraRequestOf(const CliOptions& options);

#endif  // CLI_PROGRAM_CAMERA_OPTIONS_H_
