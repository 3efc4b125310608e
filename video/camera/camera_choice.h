// Choosing a camera and its mode: a device named as the user writes it ("/dev/video2" or "2"),
// a mode written "ANCHOxALTO@FPS" (or without "@FPS"), and the pixel format, size and rate a
// device's listing (video_devices.h) offers for that mode. Plain values and pure functions, any
// thread; the refusals are values that text/camera_messages.h words.
#ifndef VIDEO_CAMERA_CAMERA_CHOICE_H_
#define VIDEO_CAMERA_CAMERA_CHOICE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "video/camera/video_devices.h"

/// A camera mode asked for: a frame size, and a rate when one is given.
struct CameraMode {
  uint32_t width = 0;
  uint32_t height = 0;
  /// Frames a second, kLowestAskedRate to kHighestAskedRate.
  std::optional<int> fps;
};

/// The rates a mode may ask for, the frame rates the programs take from any source.
inline constexpr int kLowestAskedRate = 1;
inline constexpr int kHighestAskedRate = 1000;
/// The largest frame a mode may ask for, in pixels: the area of 7680 × 4320, as for a file's
/// pictures (video/ffmpeg_input.h's kMaxPicturePixels, held equal in camera_source_test.cc), so
/// that no device's claim makes a frame past it.
inline constexpr long kMostModePixels = 7680L * 4320;

/// Why a mode's text was refused.
enum class ModeRefusal {
  /// Not "ANCHOxALTO" or "ANCHOxALTO@FPS" in decimal digits without leading zeros.
  kForm,
  /// A side of 0.
  kZeroSide,
  /// More pixels than kMostModePixels.
  kTooLarge,
  /// A rate outside kLowestAskedRate to kHighestAskedRate.
  kRate,
};

/// The mode text writes, "1280x720@30" or "1280x720"; nothing, with refusal set, otherwise.
[[nodiscard]] std::optional<CameraMode> ParseCameraMode(const std::string& text,
                                                        ModeRefusal& refusal);

/// The node number a device argument names: N for "/dev/videoN" or for "N" alone, written as
/// the kernel names its nodes (video/camera/v4l2_device.h's VideoNodeNumber); nothing for any
/// other text, a path of another folder or file included.
[[nodiscard]] std::optional<int> ParseCameraDevice(const std::string& text);

/// The place of fourcc among the formats the capture library turns into colour frames, MJPG
/// first, then YUYV, then the rest; nothing for a format it cannot read.
std::optional<int> FormatPreference(uint32_t fourcc);

/// What a device's listing offers for an asked mode.
struct ChosenMode {
  uint32_t fourcc = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  /// Frames a second; nothing when none was asked and the device tells none.
  std::optional<double> fps;
  /// True when the rate is below the one asked: the highest the device offers at that size.
  bool below_asked = false;
};

/// The format and rate device offers for mode: exactly mode's size; the nearest rate at or above
/// the asked one, else the highest below it (the highest of all when none is asked); among
/// formats that reach the same rate, the earlier by FormatPreference. Nothing when no readable
/// format offers that size.
[[nodiscard]] std::optional<ChosenMode> ChooseMode(const VideoDevice& device,
                                                   const CameraMode& mode);

/// True when two rates differ by a ten-thousandth at most: a driver's 333333/10000000 s a frame is
/// the 30 frames a second it offers.
bool SameRate(double a, double b);

#endif  // VIDEO_CAMERA_CAMERA_CHOICE_H_
