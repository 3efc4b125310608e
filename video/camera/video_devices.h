// What a video device offers, as V4L2 enumerates it: its name, whether it captures video, and
// for each pixel format the frame sizes and, at each, the frame rates. Read through a
// V4l2Device (video/camera/v4l2_device.h), as plain values that the choice of a mode
// (camera_choice.h) and the listing's text (text/camera_messages.h) read.
//
// Each enumeration ends where V4L2 says it does (EINVAL at the first index past the end), at
// any other failure of the device, or at a bound of its own, so that a device that never ends
// its lists cannot hold the caller or its memory. The values are the caller's; the functions
// use the device or system they are given on the caller's thread.
#ifndef VIDEO_CAMERA_VIDEO_DEVICES_H_
#define VIDEO_CAMERA_VIDEO_DEVICES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "video/camera/v4l2_device.h"

/// The frame rates offered at one size: a list, or every rate whose frame interval lies in a
/// range; neither when the device does not say.
struct FrameRates {
  /// Frames a second, highest first (V4L2's discrete intervals).
  std::vector<double> listed;
  /// A range (V4L2's stepwise or continuous intervals), in seconds a frame: from shortest to
  /// longest, by steps of interval_step (0 for any interval in between). 0 when there is none.
  double shortest_interval = 0;
  double longest_interval = 0;
  double interval_step = 0;

  /// True when the device told no rate for this size.
  bool Unknown() const { return listed.empty() && shortest_interval <= 0; }
};

/// The frame sizes a format offers: one (min equal to max), or every size of a range by steps.
struct FrameSizes {
  uint32_t min_width = 0, max_width = 0, width_step = 1;
  uint32_t min_height = 0, max_height = 0, height_step = 1;
  /// The rates at these sizes; for a range, those at its largest size, which V4L2 asks for
  /// one size at a time.
  FrameRates rates;

  /// True when width x height is one of these sizes.
  bool Hold(uint32_t width, uint32_t height) const;
  /// True when this is a single size.
  bool Single() const { return min_width == max_width && min_height == max_height; }
};

/// One pixel format a device captures in.
struct PixelFormat {
  /// Its four-character code, as V4L2 packs it (V4L2_PIX_FMT_MJPEG, ...).
  uint32_t fourcc = 0;
  /// Its sizes, in the order the device lists them.
  std::vector<FrameSizes> sizes;
};

/// One video device node and what it offers.
struct VideoDevice {
  /// Its path, as the user names it: "/dev/video0".
  std::string path;
  /// VIDIOC_QUERYCAP's card (the device's name) and bus_info, as the driver gives them.
  std::string name;
  std::string bus;
  /// True when the node captures video (V4L2_CAP_VIDEO_CAPTURE among its own capabilities).
  bool captures = false;
  /// True when the node only delivers metadata (a UVC camera's second node).
  bool metadata = false;
  /// Its pixel formats, in the order the device lists them; none when it does not capture.
  std::vector<PixelFormat> formats;
};

/// The four-character code of a, b, c, d, as V4L2 packs it.
constexpr uint32_t Fourcc(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(d)) << 24;
}

/// What device, the node at path, is and offers; false, with error set to the errno value of
/// its VIDIOC_QUERYCAP, when it does not answer as a V4L2 device.
[[nodiscard]] bool DescribeDevice(V4l2Device& device, const std::string& path,
                                  VideoDevice& described, int& error);

/// The cameras of system: each node that opens, answers as a V4L2 device and captures video,
/// with what it offers, in the order of their numbers. Nodes that cannot be opened, that do not
/// answer or that capture no video (metadata nodes, outputs, codecs) are left out.
std::vector<VideoDevice> ListCameras(CameraSystem& system);

#endif  // VIDEO_CAMERA_VIDEO_DEVICES_H_
