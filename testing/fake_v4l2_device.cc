#include "testing/fake_v4l2_device.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// text into a fixed field of the kernel's, cut to fit with its NUL, as drivers fill them.
template <size_t N>
void Fill(__u8 (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

FakeSize Range(uint32_t type, v4l2_frmsize_stepwise range, uint32_t interval_type,
               v4l2_frmival_stepwise intervals) {
  FakeSize size;
  size.type = type;
  size.range = range;
  size.interval_type = interval_type;
  size.interval_range = intervals;
  return size;
}

bool Holds(const FakeSize& size, uint32_t width, uint32_t height) {
  if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
    return size.size.width == width && size.size.height == height;
  }
  const v4l2_frmsize_stepwise& r = size.range;
  const uint32_t step_width = size.type == V4L2_FRMSIZE_TYPE_STEPWISE ? r.step_width : 1;
  const uint32_t step_height = size.type == V4L2_FRMSIZE_TYPE_STEPWISE ? r.step_height : 1;
  return width >= r.min_width && width <= r.max_width && (width - r.min_width) % step_width == 0 &&
         height >= r.min_height && height <= r.max_height &&
         (height - r.min_height) % step_height == 0;
}

// A device of no formats yet.
FakeCamera Device(std::string driver, std::string card, std::string bus, uint32_t capabilities,
                  uint32_t device_caps) {
  FakeCamera camera;
  camera.driver = std::move(driver);
  camera.card = std::move(card);
  camera.bus = std::move(bus);
  camera.capabilities = capabilities;
  camera.device_caps = device_caps;
  return camera;
}

constexpr uint32_t kUvcDeviceCaps = V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
constexpr uint32_t kUvcCapabilities =
    V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | kUvcDeviceCaps | V4L2_CAP_DEVICE_CAPS;

}  // namespace

FakeSize DiscreteSize(uint32_t width, uint32_t height, std::vector<uint32_t> rates) {
  FakeSize size;
  size.size = {width, height};
  for (const uint32_t rate : rates) size.intervals.push_back({1, rate});
  return size;
}

FakeCamera UvcWebcam() {
  FakeCamera camera = Device("uvcvideo", "HD Webcam", "usb-0000:00:14.0-1", kUvcCapabilities,
                             V4L2_CAP_VIDEO_CAPTURE | kUvcDeviceCaps);
  camera.formats = {
      {V4L2_PIX_FMT_YUYV,
       "YUYV 4:2:2",
       {DiscreteSize(640, 480, {30, 15}), DiscreteSize(1280, 720, {10})}},
      {V4L2_PIX_FMT_MJPEG,
       "Motion-JPEG",
       {DiscreteSize(1280, 720, {30}), DiscreteSize(1920, 1080, {30})}},
  };
  return camera;
}

FakeCamera UvcMetadataNode() {
  return Device("uvcvideo", "HD Webcam", "usb-0000:00:14.0-1", kUvcCapabilities,
                V4L2_CAP_META_CAPTURE | kUvcDeviceCaps);
}

FakeCamera StepwiseCamera() {
  FakeCamera camera = Device("vivid", "Stepwise Camera", "platform:stepwise-000",
                             V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, 0);
  camera.formats = {
      {V4L2_PIX_FMT_YUV420,
       "Planar YUV 4:2:0",
       {Range(V4L2_FRMSIZE_TYPE_STEPWISE, {16, 1920, 8, 16, 1080, 8}, V4L2_FRMIVAL_TYPE_STEPWISE,
              {{1, 60}, {1, 5}, {1, 60}})}},
      {V4L2_PIX_FMT_BGR24,
       "24-bit BGR 8-8-8",
       {Range(V4L2_FRMSIZE_TYPE_CONTINUOUS, {32, 1280, 1, 32, 960, 1}, V4L2_FRMIVAL_TYPE_CONTINUOUS,
              {{1, 30}, {1, 1}, {1, 1}})}},
      {V4L2_PIX_FMT_H264, "H.264", {DiscreteSize(1920, 1080, {30})}},
  };
  return camera;
}

FakeCamera FailingDevice() {
  FakeCamera camera = UvcWebcam();
  camera.failure = EIO;
  return camera;
}

FakeCamera EndlessDevice() {
  FakeCamera camera = Device("endless", "Endless", "platform:endless",
                             V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, 0);
  camera.formats = {{V4L2_PIX_FMT_YUYV, "YUYV 4:2:2", {DiscreteSize(640, 480, {30})}}};
  camera.endless = true;
  return camera;
}

FakeV4l2Device::FakeV4l2Device(FakeCamera camera, std::string capture_path, long* ioctls)
    : camera_(std::move(camera)), capture_path_(std::move(capture_path)), ioctls_(ioctls) {}

int FakeV4l2Device::Ioctl(unsigned long request, void* argument) {
  ++*ioctls_;
  if (camera_.failure) return camera_.failure;
  switch (request) {
    case VIDIOC_QUERYCAP:
      return QueryCapability(*static_cast<v4l2_capability*>(argument));
    case VIDIOC_ENUM_FMT:
      return EnumerateFormat(*static_cast<v4l2_fmtdesc*>(argument));
    case VIDIOC_ENUM_FRAMESIZES:
      return EnumerateSize(*static_cast<v4l2_frmsizeenum*>(argument));
    case VIDIOC_ENUM_FRAMEINTERVALS:
      return EnumerateInterval(*static_cast<v4l2_frmivalenum*>(argument));
    default:
      return ENOTTY;
  }
}

int FakeV4l2Device::QueryCapability(v4l2_capability& answer) const {
  answer = {};
  Fill(answer.driver, camera_.driver);
  Fill(answer.card, camera_.card);
  Fill(answer.bus_info, camera_.bus);
  answer.version = 6 << 16 | 1 << 8;  // the kernel's KERNEL_VERSION(6, 1, 0)
  answer.capabilities = camera_.capabilities;
  answer.device_caps = camera_.device_caps;
  return 0;
}

int FakeV4l2Device::EnumerateFormat(v4l2_fmtdesc& answer) const {
  // The node's own capabilities decide which buffer types it takes, as V4L2's core checks.
  const uint32_t caps =
      camera_.capabilities & V4L2_CAP_DEVICE_CAPS ? camera_.device_caps : camera_.capabilities;
  if (answer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || !(caps & V4L2_CAP_VIDEO_CAPTURE)) {
    return EINVAL;
  }
  const uint32_t index = Index(answer.index);
  if (index >= camera_.formats.size()) return EINVAL;
  const FakeFormat& format = camera_.formats[index];
  const uint32_t asked = answer.index;
  answer = {};
  answer.index = asked;
  answer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  answer.pixelformat = format.fourcc;
  if (format.fourcc == V4L2_PIX_FMT_MJPEG || format.fourcc == V4L2_PIX_FMT_H264) {
    answer.flags = V4L2_FMT_FLAG_COMPRESSED;
  }
  Fill(answer.description, format.description);
  return 0;
}

int FakeV4l2Device::EnumerateSize(v4l2_frmsizeenum& answer) const {
  const FakeFormat* const format = Format(answer.pixel_format);
  const uint32_t index = Index(answer.index);
  if (!format || index >= format->sizes.size()) return EINVAL;
  const FakeSize& size = format->sizes[index];
  // A range is told once, at index 0.
  if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE && index > 0) return EINVAL;
  answer.type = size.type;
  if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
    answer.discrete = size.size;
  } else {
    answer.stepwise = size.range;
  }
  return 0;
}

int FakeV4l2Device::EnumerateInterval(v4l2_frmivalenum& answer) const {
  const FakeFormat* const format = Format(answer.pixel_format);
  if (!format) return EINVAL;
  const uint32_t index = Index(answer.index);
  for (const FakeSize& size : format->sizes) {
    if (!Holds(size, answer.width, answer.height)) continue;
    answer.type = size.interval_type;
    if (size.interval_type != V4L2_FRMIVAL_TYPE_DISCRETE) {
      if (index > 0) return EINVAL;
      answer.stepwise = size.interval_range;
      return 0;
    }
    if (index >= size.intervals.size()) return EINVAL;
    answer.discrete = size.intervals[index];
    return 0;
  }
  return EINVAL;
}

const FakeFormat* FakeV4l2Device::Format(uint32_t fourcc) const {
  for (const FakeFormat& format : camera_.formats) {
    if (format.fourcc == fourcc) return &format;
  }
  return nullptr;
}

FakeCameraSystem::FakeCameraSystem(std::map<int, FakeCamera> devices, std::string capture_path)
    : devices_(std::move(devices)), capture_path_(std::move(capture_path)) {}

std::vector<int> FakeCameraSystem::NodeNumbers() const {
  std::vector<int> numbers;
  for (const auto& [number, camera] : devices_) numbers.push_back(number);
  for (const auto& [number, failure] : refusals_) {
    if (!devices_.count(number)) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string FakeCameraSystem::NodePath(int number) const {
  return "/dev/video" + std::to_string(number);
}

std::unique_ptr<V4l2Device> FakeCameraSystem::OpenNode(int number, NodeFailure& failure) {
  const auto refusal = refusals_.find(number);
  const auto device = devices_.find(number);
  if (refusal != refusals_.end() || device == devices_.end()) {
    failure =
        refusal != refusals_.end() ? refusal->second : NodeFailure{NodeRefusal::kMissing, ENOENT};
    return nullptr;
  }
  return std::make_unique<FakeV4l2Device>(device->second, capture_path_, &ioctls_);
}
