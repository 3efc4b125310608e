// Which camera a run asks for, and whether it can have it, before anything is opened for
// capture: the device named (or the first camera that offers the mode asked, when none is),
// held to being a V4L2 node that captures video, and the mode chosen from its listing. The
// plan keeps the node open, so that the capture library opens that very node (its
// CapturePath). Plain values; PlanCamera uses the system on the caller's thread.
#ifndef VIDEO_CAMERA_CAMERA_PLAN_H_
#define VIDEO_CAMERA_CAMERA_PLAN_H_

#include <memory>
#include <optional>
#include <string>

#include "video/camera/camera_choice.h"
#include "video/camera/v4l2_device.h"
#include "video/camera/video_devices.h"

/// What a camera run asks for: a device, a mode, both, or neither for any available camera.
struct CameraRequest {
  /// The node's number, N of /dev/videoN (ParseCameraDevice).
  std::optional<int> device;
  std::optional<CameraMode> mode;
};

/// Why the camera asked for cannot be used or opened.
struct CameraFailure {
  enum class Kind {
    /// No camera at all: none that captures video, or none that opens.
    kNoCamera,
    /// The node at path could not be opened as a V4L2 device, as node says.
    kNode,
    /// The node at path does not answer as a V4L2 device (error, the errno value).
    kNotAnswering,
    /// The node at path captures no video (device.metadata: it is a camera's metadata node).
    kNoCapture,
    /// device offers mode's size in no format that can be read.
    kSizeNotOffered,
    /// The capture library could not open device at path (in the mode chosen, when one was).
    kNotOpened,
  };
  Kind kind = Kind::kNoCamera;
  std::string path;
  NodeFailure node;
  int error = 0;
  /// The mode asked, for kSizeNotOffered.
  CameraMode mode;
  /// What the device is and offers, for kNoCapture and kSizeNotOffered.
  VideoDevice device;
  /// For kNotOpened, the mode it was opened in.
  std::optional<ChosenMode> chosen;
};

/// A camera ready to be opened for capture.
struct CameraPlan {
  /// Its node, open for querying; the plan owns it.
  std::unique_ptr<V4l2Device> node;
  /// What it is and offers.
  VideoDevice device;
  /// The mode chosen from its listing, when the request asks one.
  std::optional<ChosenMode> chosen;
};

/// The plan for request on system: the device it names, or the first camera (by number) that
/// offers its mode; false, with failure set, when that device cannot be used, does not offer
/// the mode's size, or no camera does (failure then tells of the first camera that captures).
[[nodiscard]] bool PlanCamera(const CameraRequest& request, CameraSystem& system, CameraPlan& plan,
                              CameraFailure& failure);

#endif  // VIDEO_CAMERA_CAMERA_PLAN_H_
