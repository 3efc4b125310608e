#include "app/camera_modes.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "text/camera_messages.h"
#include "text/name_characters.h"

namespace {

// The sizes of a range offered besides its largest: the common ones it holds.
constexpr std::pair<uint32_t, uint32_t> kCommonSizes[] = {
    {640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}};

std::vector<std::pair<uint32_t, uint32_t>> SizesOf(const FrameSizes& sizes) {
  std::vector<std::pair<uint32_t, uint32_t>> offered = {{sizes.max_width, sizes.max_height}};
  if (sizes.Single()) return offered;
  for (const auto& [width, height] : kCommonSizes) {
    if (sizes.Hold(width, height) && (width != sizes.max_width || height != sizes.max_height)) {
      offered.emplace_back(width, height);
    }
  }
  return offered;
}

// The rates asked at a size: each listed one, the highest of a range, or none when unknown.
std::vector<std::optional<int>> RatesOf(const FrameRates& rates) {
  const auto asked = [](double fps) {
    return std::optional<int>(
        std::clamp(static_cast<int>(std::lround(fps)), kLowestAskedRate, kHighestAskedRate));
  };
  if (rates.Unknown()) return {std::nullopt};
  if (rates.listed.empty()) return {asked(1 / rates.shortest_interval)};
  std::vector<std::optional<int>> offered;
  for (const double fps : rates.listed) offered.push_back(asked(fps));
  return offered;
}

bool SameChoice(const ChosenMode& a, const ChosenMode& b) {
  return a.fourcc == b.fourcc && a.width == b.width && a.height == b.height &&
         a.fps.has_value() == b.fps.has_value() && (!a.fps || SameRate(*a.fps, *b.fps));
}

}  // namespace

std::string CameraItemText(const VideoDevice& device) {
  return ShownText(device.name) + " (" + ShownText(device.path) + ")";
}

std::vector<OfferedMode> OfferedModes(const VideoDevice& device) {
  std::vector<OfferedMode> offered;
  for (const PixelFormat& format : device.formats) {
    if (!FormatPreference(format.fourcc)) continue;
    for (const FrameSizes& sizes : format.sizes) {
      for (const auto& [width, height] : SizesOf(sizes)) {
        for (const std::optional<int> fps : RatesOf(sizes.rates)) {
          const CameraMode mode{width, height, fps};
          const std::optional<ChosenMode> chosen = ChooseMode(device, mode);
          const bool known = std::any_of(offered.begin(), offered.end(), [&](const OfferedMode& o) {
            return chosen && SameChoice(o.chosen, *chosen);
          });
          if (chosen && !known) offered.push_back({mode, *chosen, ChosenModeText(*chosen)});
        }
      }
    }
  }
  std::stable_sort(offered.begin(), offered.end(), [](const OfferedMode& a, const OfferedMode& b) {
    const auto key = [](const OfferedMode& m) {
      return std::make_tuple(static_cast<uint64_t>(m.chosen.width) * m.chosen.height,
                             m.chosen.fps.value_or(0));
    };
    return key(a) > key(b);
  });
  return offered;
}
