// The machine's video devices as Video4Linux (V4L2) shows them: the device nodes named videoN
// in /dev, each opened for querying only and asked through ioctl. Everything else in this
// folder reaches V4L2 through these two small interfaces, so that it runs against a stand-in
// that answers the same ioctls (testing/fake_v4l2_device.h) where no camera exists.
//
// Only a character device of V4L2's major number is opened: a link, a regular file, a folder or
// any other device under a videoN name is refused, before and after it is opened. A system
// and the devices it opens are owned by their caller and used on one thread; the functions
// here are pure and may be called on any thread.
#ifndef VIDEO_CAMERA_V4L2_DEVICE_H_
#define VIDEO_CAMERA_V4L2_DEVICE_H_

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// One V4L2 device node, open for querying.
class V4l2Device {
 public:
  virtual ~V4l2Device() = default;
  /// ioctl(request, argument) as the kernel answers it: 0, or the errno value it failed with.
  [[nodiscard]] virtual int Ioctl(unsigned long request, void* argument) = 0;
  /// A path that opens this very node again, whatever its name points at by then, for the
  /// capture library, which opens devices by name; valid while this device is open.
  virtual std::string CapturePath() const = 0;
};

/// Why a node could not be opened as a V4L2 device.
enum class NodeRefusal {
  /// Nothing of that name.
  kMissing,
  /// A symbolic link: only the node itself is opened, never what a link points at.
  kLink,
  /// A folder.
  kFolder,
  /// A regular file.
  kRegularFile,
  /// A named pipe, a socket or a block device.
  kNotDevice,
  /// A character device of another kind than V4L2's (another major number).
  kNotVideoDevice,
  /// The user may not open it.
  kNoPermission,
  /// A V4L2 node whose device is gone (unplugged) or has no driver.
  kDisconnected,
  /// Another program holds it.
  kBusy,
  /// It could not be opened for another reason (the errno value says which).
  kUnopenable,
};

/// A node that could not be opened, and why.
struct NodeFailure {
  NodeRefusal refusal = NodeRefusal::kUnopenable;
  /// The errno value open gave, or 0.
  int error = 0;
};

/// The video device nodes of a machine, and a way to open them.
class CameraSystem {
 public:
  virtual ~CameraSystem() = default;
  /// The numbers N of the nodes named videoN (0 to kMostVideoNodes - 1), in increasing order.
  virtual std::vector<int> NodeNumbers() const = 0;
  /// The path of node number as the user names it: "/dev/video2".
  virtual std::string NodePath(int number) const = 0;
  /// Opens node number for querying; null, with failure set, when it cannot be opened as a
  /// V4L2 device.
  virtual std::unique_ptr<V4l2Device> OpenNode(int number, NodeFailure& failure) = 0;
};

/// The kernel names at most this many video nodes, video0 to video255 (VIDEO_NUM_DEVICES).
inline constexpr int kMostVideoNodes = 256;

/// The number N of a node's file name "videoN" (N written as the kernel writes it: no sign, no
/// leading zero, below kMostVideoNodes); -1 for any other name.
int VideoNodeNumber(const std::string& file_name);

/// Why a file of status status is no V4L2 device node, or nothing when it is one: a character
/// device of V4L2's major number, 81.
std::optional<NodeRefusal> RefusalOfNode(const struct stat& status);

/// The machine's own devices: the videoN nodes of folder ("/dev"; a test names a folder of its
/// own), each opened read-only, without blocking, following no link and closed on exec.
std::unique_ptr<CameraSystem> MachineCameras(const std::string& folder = "/dev");

#endif  // VIDEO_CAMERA_V4L2_DEVICE_H_
