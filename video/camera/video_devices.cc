#include "video/camera/video_devices.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Bounds on what one device lists: far above any camera's (a few formats, some tens of sizes, a
// handful of rates at each), low enough that a device that never ends a list costs little.
constexpr uint32_t kMostFormats = 32;
constexpr uint32_t kMostSizes = 128;
constexpr uint32_t kMostRates = 32;

// A fixed-size text field of the driver's, which need not end in a NUL.
template <size_t N>
std::string FieldText(const __u8 (&field)[N]) {
  const char* const text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, N));
}

// A frame interval in seconds; 0 for one without a denominator.
double Seconds(const v4l2_fract& interval) {
  return interval.denominator ? static_cast<double>(interval.numerator) / interval.denominator : 0;
}

// The range of intervals of a stepwise or continuous answer, or none when it makes no sense.
void SetRange(const v4l2_frmivalenum& answer, FrameRates& rates) {
  const double shortest = Seconds(answer.stepwise.min);
  const double longest = Seconds(answer.stepwise.max);
  if (shortest <= 0 || longest < shortest) return;
  rates.shortest_interval = shortest;
  rates.longest_interval = longest;
  // A continuous range's step means nothing: every interval in it is offered.
  if (answer.type == V4L2_FRMIVAL_TYPE_STEPWISE)
    rates.interval_step = Seconds(answer.stepwise.step);
}

FrameRates RatesAt(V4l2Device& device, uint32_t fourcc, uint32_t width, uint32_t height) {
  FrameRates rates;
  for (uint32_t index = 0; index < kMostRates; ++index) {
    v4l2_frmivalenum answer{};
    answer.index = index;
    answer.pixel_format = fourcc;
    answer.width = width;
    answer.height = height;
    if (device.Ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &answer) != 0) break;
    if (answer.type != V4L2_FRMIVAL_TYPE_DISCRETE) {
      // A range is the one answer, at index 0.
      SetRange(answer, rates);
      break;
    }
    const double seconds = Seconds(answer.discrete);
    if (seconds > 0) rates.listed.push_back(1 / seconds);
  }
  std::sort(rates.listed.begin(), rates.listed.end(), std::greater<double>());
  rates.listed.erase(std::unique(rates.listed.begin(), rates.listed.end()), rates.listed.end());
  return rates;
}

// The sizes of one answer of VIDIOC_ENUM_FRAMESIZES; false for one that makes no sense.
bool SizesOfAnswer(const v4l2_frmsizeenum& answer, FrameSizes& sizes) {
  if (answer.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
    sizes.min_width = sizes.max_width = answer.discrete.width;
    sizes.min_height = sizes.max_height = answer.discrete.height;
  } else {
    const v4l2_frmsize_stepwise& range = answer.stepwise;
    const bool stepwise = answer.type == V4L2_FRMSIZE_TYPE_STEPWISE;
    sizes.min_width = range.min_width;
    sizes.max_width = range.max_width;
    sizes.width_step = stepwise ? std::max<uint32_t>(range.step_width, 1) : 1;
    sizes.min_height = range.min_height;
    sizes.max_height = range.max_height;
    sizes.height_step = stepwise ? std::max<uint32_t>(range.step_height, 1) : 1;
  }
  return sizes.min_width > 0 && sizes.min_height > 0 && sizes.min_width <= sizes.max_width &&
         sizes.min_height <= sizes.max_height;
}

std::vector<FrameSizes> SizesOf(V4l2Device& device, uint32_t fourcc) {
  std::vector<FrameSizes> sizes;
  for (uint32_t index = 0; index < kMostSizes; ++index) {
    v4l2_frmsizeenum answer{};
    answer.index = index;
    answer.pixel_format = fourcc;
    if (device.Ioctl(VIDIOC_ENUM_FRAMESIZES, &answer) != 0) break;
    FrameSizes offered;
    if (SizesOfAnswer(answer, offered)) {
      offered.rates = RatesAt(device, fourcc, offered.max_width, offered.max_height);
      sizes.push_back(offered);
    }
    // A range is the one answer, at index 0.
    if (answer.type != V4L2_FRMSIZE_TYPE_DISCRETE) break;
  }
  return sizes;
}

std::vector<PixelFormat> FormatsOf(V4l2Device& device) {
  std::vector<PixelFormat> formats;
  for (uint32_t index = 0; index < kMostFormats; ++index) {
    v4l2_fmtdesc answer{};
    answer.index = index;
    answer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (device.Ioctl(VIDIOC_ENUM_FMT, &answer) != 0) break;
    formats.push_back({answer.pixelformat, SizesOf(device, answer.pixelformat)});
  }
  return formats;
}

}  // namespace

bool FrameSizes::Hold(uint32_t width, uint32_t height) const {
  // A step of 0, which no listing holds, counts as 1 rather than dividing by it.
  const uint32_t across = std::max<uint32_t>(width_step, 1);
  const uint32_t down = std::max<uint32_t>(height_step, 1);
  return width >= min_width && width <= max_width && (width - min_width) % across == 0 &&
         height >= min_height && height <= max_height && (height - min_height) % down == 0;
}

bool DescribeDevice(V4l2Device& device, const std::string& path, VideoDevice& described,
                    int& error) {
  v4l2_capability capability{};
  error = device.Ioctl(VIDIOC_QUERYCAP, &capability);
  if (error != 0) return false;
  // The node's own capabilities, where the driver tells them apart from its device's (a UVC
  // camera's video node and metadata node share the second).
  const uint32_t caps = capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps
                                                                       : capability.capabilities;
  described.path = path;
  described.name = FieldText(capability.card);
  described.bus = FieldText(capability.bus_info);
  described.captures = caps & V4L2_CAP_VIDEO_CAPTURE;
  described.metadata = !described.captures && caps & V4L2_CAP_META_CAPTURE;
  described.formats.clear();
  if (described.captures) described.formats = FormatsOf(device);
  return true;
}

std::vector<VideoDevice> ListCameras(CameraSystem& system) {
  std::vector<VideoDevice> cameras;
  for (const int number : system.NodeNumbers()) {
    NodeFailure failure;
    const std::unique_ptr<V4l2Device> device = system.OpenNode(number, failure);
    VideoDevice described;
    int error = 0;
    if (device && DescribeDevice(*device, system.NodePath(number), described, error) &&
        described.captures) {
      cameras.push_back(std::move(described));
    }
  }
  return cameras;
}
