// Stand-ins for the machine's video devices (video/camera/v4l2_device.h), for tests where no
// camera exists: each answers the ioctls the listing asks (VIDIOC_QUERYCAP, VIDIOC_ENUM_FMT,
// VIDIOC_ENUM_FRAMESIZES, VIDIOC_ENUM_FRAMEINTERVALS) with the kernel's structures, from a
// table, as V4L2 does: EINVAL at the first index past the end of a list and for a format or
// size the device does not offer, index 0 alone for a range, ENOTTY for any other ioctl. A few
// tables model the devices a machine has: a UVC webcam and its metadata node, a device of
// stepwise and continuous ranges, one whose ioctls fail, and one whose lists never end.
// Used on one thread, as the devices they stand for.
#ifndef TESTING_FAKE_V4L2_DEVICE_H_
#define TESTING_FAKE_V4L2_DEVICE_H_

#include <linux/videodev2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "video/camera/v4l2_device.h"

/// One size (or range of sizes) of a fake format, with the frame intervals it offers.
struct FakeSize {
  /// V4L2_FRMSIZE_TYPE_DISCRETE (size), _STEPWISE or _CONTINUOUS (range).
  uint32_t type = V4L2_FRMSIZE_TYPE_DISCRETE;
  v4l2_frmsize_discrete size{};
  v4l2_frmsize_stepwise range{};
  /// V4L2_FRMIVAL_TYPE_DISCRETE (intervals), _STEPWISE or _CONTINUOUS (interval_range).
  uint32_t interval_type = V4L2_FRMIVAL_TYPE_DISCRETE;
  std::vector<v4l2_fract> intervals;
  v4l2_frmival_stepwise interval_range{};
};

/// One pixel format of a fake device.
struct FakeFormat {
  uint32_t fourcc = 0;
  std::string description;
  std::vector<FakeSize> sizes;
};

/// What a fake device answers.
struct FakeCamera {
  std::string driver, card, bus;
  uint32_t capabilities = 0;
  uint32_t device_caps = 0;
  std::vector<FakeFormat> formats;
  /// When not 0, every ioctl fails with this errno value.
  int failure = 0;
  /// When true, every list goes on past its end: each index answers as index 0.
  bool endless = false;
};

/// width x height at the given whole rates (frames a second), as a UVC camera lists it.
FakeSize DiscreteSize(uint32_t width, uint32_t height, std::vector<uint32_t> rates);

/// A UVC webcam's video node: YUYV 640x480@30/15 and 1280x720@10, MJPG 1280x720@30 and
/// 1920x1080@30.
FakeCamera UvcWebcam();
/// The same webcam's second node, which delivers metadata only.
FakeCamera UvcMetadataNode();
/// A device of ranges and of no node capabilities of its own: YU12 from 16x16 to 1920x1080 by
/// 8x8 at intervals of 1/60 to 1/5 s by 1/60 s, BGR3 of any size from 32x32 to 1280x960 at any
/// interval from 1/30 to 1 s, and H264 1920x1080@30, a format the capture cannot read.
FakeCamera StepwiseCamera();
/// A device whose every ioctl fails with EIO.
FakeCamera FailingDevice();
/// A device whose lists of formats, sizes and rates never end.
FakeCamera EndlessDevice();

/// A fake device answering from a table.
class FakeV4l2Device : public V4l2Device {
 public:
  FakeV4l2Device(FakeCamera camera, std::string capture_path, long* ioctls);
  int Ioctl(unsigned long request, void* argument) override;
  std::string CapturePath() const override { return capture_path_; }

 private:
  int QueryCapability(v4l2_capability& answer) const;
  int EnumerateFormat(v4l2_fmtdesc& answer) const;
  int EnumerateSize(v4l2_frmsizeenum& answer) const;
  int EnumerateInterval(v4l2_frmivalenum& answer) const;
  const FakeFormat* Format(uint32_t fourcc) const;
  uint32_t Index(uint32_t index) const { return camera_.endless ? 0 : index; }

  FakeCamera camera_;
  std::string capture_path_;
  long* ioctls_;
};

/// A fake machine: its nodes /dev/videoN by number, each a fake device or a refusal.
class FakeCameraSystem : public CameraSystem {
 public:
  /// capture_path is what each device gives as its CapturePath: by default a path that opens
  /// nothing, so that the capture library fails to open it.
  explicit FakeCameraSystem(std::map<int, FakeCamera> devices,
                            std::string capture_path = "/proc/self/fd/-1");
  // Its devices count their ioctls in it.
  FakeCameraSystem(const FakeCameraSystem&) = delete;
  FakeCameraSystem& operator=(const FakeCameraSystem&) = delete;
  /// Node number refuses to open, as failure says.
  void Refuse(int number, NodeFailure failure) { refusals_[number] = failure; }

  std::vector<int> NodeNumbers() const override;
  std::string NodePath(int number) const override;
  std::unique_ptr<V4l2Device> OpenNode(int number, NodeFailure& failure) override;

  /// How many ioctls its devices have answered.
  long ioctls() const { return ioctls_; }

 private:
  std::map<int, FakeCamera> devices_;
  std::map<int, NodeFailure> refusals_;
  std::string capture_path_;
  long ioctls_ = 0;
};

#endif  // TESTING_FAKE_V4L2_DEVICE_H_
