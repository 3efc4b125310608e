#include "text/camera_messages.h"

#include <algorithm>
#include <cmath>

#include "text/name_characters.h"
#include "text/video_messages.h"

namespace {

std::string FourccText(uint32_t fourcc) {
  std::string text;
  for (int shift = 0; shift < 32; shift += 8) text += static_cast<char>(fourcc >> shift & 0xff);
  // Codes of fewer than four letters ("Y10 ") are padded with spaces.
  text.erase(text.find_last_not_of(' ') + 1);
  return ShownText(text);
}

// fps to the hundredth, with a decimal comma and without trailing zeros: "30", "7,5", "29,97".
std::string RateText(double fps) {
  const long hundredths = std::lround(fps * 100);
  std::string text = std::to_string(hundredths / 100);
  const long fraction = hundredths % 100;
  if (fraction != 0) {
    text += ',' + std::to_string(fraction / 10);
    if (fraction % 10 != 0) text += std::to_string(fraction % 10);
  }
  return text;
}

std::string SizeText(uint32_t width, uint32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string RatesText(const FrameRates& rates) {
  if (rates.Unknown()) return "";
  if (rates.listed.empty()) {
    const double lowest = 1 / rates.longest_interval;
    const double highest = 1 / rates.shortest_interval;
    const bool one = RateText(lowest) == RateText(highest);
    return "@" + (one ? "" : RateText(lowest) + "-") + RateText(highest);
  }
  std::string text;
  for (const double rate : rates.listed) text += (text.empty() ? "@" : "/") + RateText(rate);
  return text;
}

std::string SizesText(const FrameSizes& sizes) {
  if (sizes.Single()) return SizeText(sizes.max_width, sizes.max_height) + RatesText(sizes.rates);
  std::string text = "de " + SizeText(sizes.min_width, sizes.min_height) + " a " +
                     SizeText(sizes.max_width, sizes.max_height);
  if (sizes.width_step > 1 || sizes.height_step > 1) {
    text += " en pasos de " + SizeText(sizes.width_step, sizes.height_step);
  }
  const std::string rates = RatesText(sizes.rates);
  return rates.empty() ? text : text + " " + rates;
}

// "MJPG: 1920x1080@30, 1280x720@30", the largest sizes first.
std::string FormatText(const PixelFormat& format) {
  std::vector<FrameSizes> sizes = format.sizes;
  std::stable_sort(sizes.begin(), sizes.end(), [](const FrameSizes& a, const FrameSizes& b) {
    const uint64_t area_a = uint64_t{a.max_width} * a.max_height;
    const uint64_t area_b = uint64_t{b.max_width} * b.max_height;
    return area_a != area_b ? area_a > area_b : a.max_width > b.max_width;
  });
  std::string text = FourccText(format.fourcc) + ":";
  for (size_t i = 0; i < sizes.size(); ++i) text += (i ? ", " : " ") + SizesText(sizes[i]);
  return text;
}

// What device offers that the programs can read, one text a format.
std::vector<std::string> OfferedFormats(const VideoDevice& device) {
  std::vector<std::string> formats;
  for (const PixelFormat& format : device.formats) {
    if (FormatPreference(format.fourcc) && !format.sizes.empty()) {
      formats.push_back(FormatText(format));
    }
  }
  return formats;
}

std::string CameraBlock(const VideoDevice& device) {
  std::string block = ShownText(device.path);
  if (!device.name.empty()) block += " · " + ShownText(device.name);
  if (!device.bus.empty()) block += " (" + ShownText(device.bus) + ")";
  block += "\n";
  const std::vector<std::string> formats = OfferedFormats(device);
  if (formats.empty()) return block + "  (ningún formato que el programa pueda leer)\n";
  for (const std::string& format : formats) block += "  " + format + "\n";
  return block;
}

// Why a node could not be opened, to follow its name.
std::string NodeCause(const NodeFailure& failure) {
  switch (failure.refusal) {
    case NodeRefusal::kMissing:
      return "no existe";
    case NodeRefusal::kLink:
      return "es un enlace simbólico, no un dispositivo de vídeo";
    case NodeRefusal::kFolder:
      return "es una carpeta";
    case NodeRefusal::kRegularFile:
      return "es un archivo normal, no un dispositivo de vídeo";
    case NodeRefusal::kNotDevice:
      return "no es un dispositivo de vídeo";
    case NodeRefusal::kNotVideoDevice:
      return "es un dispositivo de otro tipo, no de vídeo (V4L2)";
    case NodeRefusal::kNoPermission:
      return "no hay permiso para abrirlo";
    case NodeRefusal::kDisconnected:
      return "el dispositivo no está conectado";
    case NodeRefusal::kBusy:
      return "lo está usando otro programa";
    case NodeRefusal::kUnopenable:
      break;
  }
  return "no se puede abrir (error " + std::to_string(failure.error) + " del sistema)";
}

std::string NotOfferedMessage(const CameraFailure& failure) {
  const std::string start = "La cámara " + ShownPath(failure.path) + " no ofrece " +
                            SizeText(failure.mode.width, failure.mode.height);
  const std::vector<std::string> formats = OfferedFormats(failure.device);
  if (formats.empty()) return start + ": no tiene ningún formato que el programa pueda leer.";
  std::string offers;
  for (const std::string& format : formats) offers += (offers.empty() ? "" : "; ") + format;
  return start + "; ofrece " + offers + ".";
}

}  // namespace

std::string CameraListText(const std::vector<VideoDevice>& cameras) {
  if (cameras.empty()) return std::string(kNoCamerasListed) + "\n";
  std::string text;
  for (const VideoDevice& camera : cameras)
    text += (text.empty() ? "" : "\n") + CameraBlock(camera);
  return text;
}

std::string ChosenModeText(const ChosenMode& mode) {
  return SizeText(mode.width, mode.height) + (mode.fps ? "@" + RateText(*mode.fps) : "") + " (" +
         FourccText(mode.fourcc) + ")";
}

std::string CameraFailureMessage(const CameraFailure& failure) {
  switch (failure.kind) {
    case CameraFailure::Kind::kNoCamera:
      return kNoCameraMessage;
    case CameraFailure::Kind::kNode:
      return "No se puede usar " + ShownPath(failure.path) +
             " como cámara: " + NodeCause(failure.node) + ".";
    case CameraFailure::Kind::kNotAnswering:
      return ShownPath(failure.path) + " no responde como un dispositivo de vídeo (V4L2).";
    case CameraFailure::Kind::kNoCapture:
      return ShownPath(failure.path) + " no captura vídeo: " +
             (failure.device.metadata
                  ? "es el nodo de metadatos de una cámara, cuyo vídeo está en otro nodo."
                  : "no es una cámara.");
    case CameraFailure::Kind::kSizeNotOffered:
      return NotOfferedMessage(failure);
    case CameraFailure::Kind::kNotOpened:
      return "No se puede abrir la cámara " + ShownPath(failure.path) +
             (failure.chosen ? " en " + ChosenModeText(*failure.chosen) : "") + ".";
  }
  return kNoCameraMessage;
}

std::optional<std::string> ChosenRateNote(const std::string& path, const CameraMode& asked,
                                          const ChosenMode& chosen) {
  if (!asked.fps || !chosen.fps || SameRate(*chosen.fps, *asked.fps)) return std::nullopt;
  const std::string size = SizeText(asked.width, asked.height);
  const std::string start = "La cámara " + ShownPath(path) + " no ";
  return start +
         (chosen.below_asked
              ? "llega a " + std::to_string(*asked.fps) + " fotogramas por segundo en " + size
              : "ofrece " + size + "@" + std::to_string(*asked.fps)) +
         ": se usa " + ChosenModeText(chosen) + ".";
}

std::optional<std::string> SetModeNote(const std::string& path, const ChosenMode& chosen,
                                       const ChosenMode& set) {
  // A rate the driver does not tell is not held against it.
  const bool same_rate = !chosen.fps || !set.fps || SameRate(*chosen.fps, *set.fps);
  if (set.fourcc == chosen.fourcc && set.width == chosen.width && set.height == chosen.height &&
      same_rate) {
    return std::nullopt;
  }
  return "La cámara " + ShownPath(path) + " se ha abierto en " + ChosenModeText(set) + ", no en " +
         ChosenModeText(chosen) + ".";
}
