// What the panel offers for "Entrada de cámara": each camera the listing finds by its name and
// path, and for one camera the modes of its listing, each as the listing's chooser serves it
// (ChooseMode: MJPG where it reaches the rate, as HD modes usually need). Plain values from a
// device's listing (video/camera/video_devices.h); any thread.
#ifndef APP_CAMERA_MODES_H_
#define APP_CAMERA_MODES_H_

#include <string>
#include <vector>

#include "video/camera/camera_choice.h"

/// "HD Webcam (/dev/video0)": the device's name as a message may show it, and its path.
std::string CameraItemText(const VideoDevice& device);

/// A mode offered for a camera: what is asked, and what the chooser takes for it.
struct OfferedMode {
  CameraMode mode;
  ChosenMode chosen;
  /// "1920x1080@30 (MJPG)", as the listing writes a mode chosen.
  std::string text;
};

/// The modes to offer for device: every size of a format it can be read in (of a range of
/// sizes, its largest and the common ones within it) at each of the rates listed there (of a
/// range of rates, its highest), once each as the chooser serves it; largest first, then
/// fastest.
std::vector<OfferedMode> OfferedModes(const VideoDevice& device);

#endif  // APP_CAMERA_MODES_H_
