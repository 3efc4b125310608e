// What the programs tell of cameras: the listing of a machine's cameras, one block a device,
//
//   /dev/video0 · HD Webcam (usb-0000:00:14.0-1)
//     YUYV: 1280x720@10, 640x480@30/15
//     MJPG: 1920x1080@30, 1280x720@30
//
// (formats in the device's order, sizes largest first, rates highest first; a range of sizes
// as "de 16x16 a 1920x1080 en pasos de 8x8 @5-60", its rates those at its largest size), why a
// camera asked for cannot be used, and the notes when the mode it runs in is not the one
// asked. The devices' names are shown as a terminal may be given them (ShownText,
// text/name_characters.h). Pure functions over the values of video/camera/, any thread.
#ifndef TEXT_CAMERA_MESSAGES_H_
#define TEXT_CAMERA_MESSAGES_H_

#include <optional>
#include <string>
#include <vector>

#include "video/camera/camera_plan.h"

/// Told when the machine has no camera to list.
inline constexpr const char* kNoCamerasListed = "No hay ninguna cámara.";

/// The listing of cameras, each line ended by a newline, a blank line between blocks; only
/// the formats the programs can read are shown. kNoCamerasListed and a newline when there is
/// none.
std::string CameraListText(const std::vector<VideoDevice>& cameras);

/// A mode as the listing writes it, with its format: "1280x720@30 (MJPG)", "1280x720 (MJPG)"
/// when it has no rate.
std::string ChosenModeText(const ChosenMode& mode);

/// Why the camera asked for cannot be used or opened, as a sentence: "No se puede usar
/// «/dev/video3» como cámara: es un archivo normal, no un dispositivo de vídeo.", and for a
/// mode it does not offer, the modes it offers.
std::string CameraFailureMessage(const CameraFailure& failure);

/// The note when the rate chosen for asked on the camera at path is not the one asked: "La
/// cámara «/dev/video0» no llega a 60 fotogramas por segundo en 1280x720: se usa 1280x720@30
/// (MJPG)."; nothing when it is, or when no rate was asked.
std::optional<std::string> ChosenRateNote(const std::string& path, const CameraMode& asked,
                                          const ChosenMode& chosen);

/// The note when the driver of the camera at path set another mode than the one chosen:
/// "La cámara «/dev/video0» se ha abierto en 640x480@30 (YUYV), no en 1280x720@30 (MJPG).";
/// nothing when it set that mode.
std::optional<std::string> SetModeNote(const std::string& path, const ChosenMode& chosen,
                                       const ChosenMode& set);

#endif  // TEXT_CAMERA_MESSAGES_H_
