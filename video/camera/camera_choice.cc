#include "video/camera/camera_choice.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Past this a number's value no longer matters: it is refused as too large whatever it is.
constexpr long kNumberCeiling = 1000000000L;

// The decimal number at text[at] (no sign, no leading zero), saturated at kNumberCeiling;
// at moves past it. Nothing when no digit is there or the number starts with a needless 0.
std::optional<long> NumberAt(const std::string& text, size_t& at) {
  const size_t start = at;
  long value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = std::min(value * 10 + (text[at] - '0'), kNumberCeiling);
    ++at;
  }
  if (at == start || (text[start] == '0' && at - start > 1)) return std::nullopt;
  return value;
}

// One candidate for a mode: a format's size with the rate it offers there.
struct Candidate {
  ChosenMode mode;
  // False when the device told no rate at that size.
  bool rate_known = true;
  int preference = 0;
};

// The rate of a range for asked: the interval at or just under the asked one's, within the
// range; its fastest when none is asked or the range cannot reach it.
double RangeRateFor(const FrameRates& rates, std::optional<int> asked) {
  const double fastest = 1 / rates.shortest_interval;
  if (!asked || (fastest < *asked && !SameRate(fastest, *asked))) return fastest;
  const double wanted = std::min(1.0 / *asked, rates.longest_interval);
  if (rates.interval_step <= 0) return 1 / wanted;
  const double steps = std::floor((wanted - rates.shortest_interval) / rates.interval_step + 1e-9);
  return 1 / (rates.shortest_interval + std::max(steps, 0.0) * rates.interval_step);
}

// The rate rates offer for asked: the lowest at or above it, else the highest; the highest when
// none is asked.
double RateFor(const FrameRates& rates, std::optional<int> asked) {
  if (rates.listed.empty()) return RangeRateFor(rates, asked);
  if (asked) {
    // Highest first: the last that reaches the asked rate is the nearest to it.
    for (auto rate = rates.listed.rbegin(); rate != rates.listed.rend(); ++rate) {
      if (*rate >= *asked || SameRate(*rate, *asked)) return *rate;
    }
  }
  return rates.listed.front();
}

Candidate CandidateAt(const FrameSizes& sizes, uint32_t fourcc, int preference,
                      const CameraMode& mode) {
  Candidate candidate;
  candidate.mode = {fourcc, mode.width, mode.height, std::nullopt, false};
  candidate.preference = preference;
  if (sizes.rates.Unknown()) {
    // Asked of the driver as it is; what it sets is read back once opened.
    candidate.rate_known = false;
    if (mode.fps) candidate.mode.fps = *mode.fps;
    return candidate;
  }
  const double rate = RateFor(sizes.rates, mode.fps);
  candidate.mode.fps = rate;
  candidate.mode.below_asked = mode.fps && rate < *mode.fps && !SameRate(rate, *mode.fps);
  return candidate;
}

// True when a serves the mode better than b: a rate that reaches the asked one, a rate the
// device tells, the nearest rate to the asked one (the highest when none is asked or neither
// reaches it), then the preferred format.
bool Better(const Candidate& a, const Candidate& b, std::optional<int> asked) {
  if (a.mode.below_asked != b.mode.below_asked) return b.mode.below_asked;
  if (a.rate_known != b.rate_known) return a.rate_known;
  if (a.rate_known && !SameRate(*a.mode.fps, *b.mode.fps)) {
    const bool nearest_above = asked && !a.mode.below_asked;
    return nearest_above ? *a.mode.fps < *b.mode.fps : *a.mode.fps > *b.mode.fps;
  }
  return a.preference < b.preference;
}

}  // namespace

std::optional<CameraMode> ParseCameraMode(const std::string& text, ModeRefusal& refusal) {
  refusal = ModeRefusal::kForm;
  size_t at = 0;
  const std::optional<long> width = NumberAt(text, at);
  if (!width || at == text.size() || text[at++] != 'x') return std::nullopt;
  const std::optional<long> height = NumberAt(text, at);
  if (!height) return std::nullopt;
  std::optional<long> fps;
  if (at < text.size() && text[at] == '@') {
    fps = NumberAt(text, ++at);
    if (!fps) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  if (*width == 0 || *height == 0) {
    refusal = ModeRefusal::kZeroSide;
    return std::nullopt;
  }
  if (*width * *height > kMostModePixels) {
    refusal = ModeRefusal::kTooLarge;
    return std::nullopt;
  }
  if (fps && (*fps < kLowestAskedRate || *fps > kHighestAskedRate)) {
    refusal = ModeRefusal::kRate;
    return std::nullopt;
  }
  CameraMode mode{static_cast<uint32_t>(*width), static_cast<uint32_t>(*height), std::nullopt};
  if (fps) mode.fps = static_cast<int>(*fps);
  return mode;
}

std::optional<int> ParseCameraDevice(const std::string& text) {
  const std::string folder = "/dev/video";
  const std::string number = text.rfind(folder, 0) == 0 ? text.substr(folder.size()) : text;
  // A bare "/dev/video" or "video2" names no node by number.
  if (number.empty() || number[0] < '0' || number[0] > '9') return std::nullopt;
  const int node = VideoNodeNumber("video" + number);
  if (node < 0) return std::nullopt;
  return node;
}

std::optional<int> FormatPreference(uint32_t fourcc) {
  // MJPG first: a USB camera reaches the rates of its larger sizes only compressed. Then the
  // formats OpenCV's V4L2 capture converts to colour frames itself.
  static constexpr uint32_t kReadable[] = {
      V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_JPEG,  V4L2_PIX_FMT_YUYV,   V4L2_PIX_FMT_UYVY,
      V4L2_PIX_FMT_NV12,  V4L2_PIX_FMT_NV21,  V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_YVU420,
      V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_GREY};
  for (int place = 0; place < static_cast<int>(std::size(kReadable)); ++place) {
    if (kReadable[place] == fourcc) return place;
  }
  return std::nullopt;
}

std::optional<ChosenMode> ChooseMode(const VideoDevice& device, const CameraMode& mode) {
  std::optional<Candidate> best;
  for (const PixelFormat& format : device.formats) {
    const std::optional<int> preference = FormatPreference(format.fourcc);
    if (!preference) continue;
    for (const FrameSizes& sizes : format.sizes) {
      if (!sizes.Hold(mode.width, mode.height)) continue;
      const Candidate candidate = CandidateAt(sizes, format.fourcc, *preference, mode);
      if (!best || Better(candidate, *best, mode.fps)) best = candidate;
    }
  }
  if (!best) return std::nullopt;
  return best->mode;
}

bool SameRate(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(a, b); }
