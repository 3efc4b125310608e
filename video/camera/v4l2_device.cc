#include "video/camera/v4l2_device.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// The major number of every V4L2 device node (the kernel's list of devices, "81 char
// video4linux").
constexpr unsigned kV4l2Major = 81;

// A node of the machine, open on fd, which it owns.
class MachineDevice : public V4l2Device {
 public:
  explicit MachineDevice(int fd) : fd_(fd) {}
  MachineDevice(const MachineDevice&) = delete;
  MachineDevice& operator=(const MachineDevice&) = delete;
  ~MachineDevice() override { close(fd_); }

  int Ioctl(unsigned long request, void* argument) override {
    int result = 0;
    do {
      result = ioctl(fd_, request, argument);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? errno : 0;
  }
  // The descriptor's own entry opens the inode this one has open, never a file put under the
  // node's name since.
  std::string CapturePath() const override { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

// What an errno value of lstat or open says of the node.
NodeFailure FailureOfOpen(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {NodeRefusal::kMissing, error};
    case ELOOP:
      return {NodeRefusal::kLink, error};
    case EACCES:
    case EPERM:
      return {NodeRefusal::kNoPermission, error};
    case ENXIO:
    case ENODEV:
      return {NodeRefusal::kDisconnected, error};
    case EBUSY:
      return {NodeRefusal::kBusy, error};
    default:
      return {NodeRefusal::kUnopenable, error};
  }
}

// The videoN nodes of one folder.
class MachineSystem : public CameraSystem {
 public:
  explicit MachineSystem(std::string folder) : folder_(std::move(folder)) {}

  std::vector<int> NodeNumbers() const override {
    std::vector<int> numbers;
    DIR* const dir = opendir(folder_.c_str());
    if (!dir) return numbers;
    while (const dirent* entry = readdir(dir)) {
      const int number = VideoNodeNumber(entry->d_name);
      if (number >= 0) numbers.push_back(number);
    }
    closedir(dir);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }

  std::string NodePath(int number) const override {
    return folder_ + "/video" + std::to_string(number);
  }

  std::unique_ptr<V4l2Device> OpenNode(int number, NodeFailure& failure) override {
    const std::string path = NodePath(number);
    // Looked at before it is opened as well as after: opening another kind of device (a tape,
    // a terminal) can already act on it.
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return Refuse(FailureOfOpen(errno), failure);
    if (const auto refusal = RefusalOfNode(status)) return Refuse({*refusal, 0}, failure);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Refuse(FailureOfOpen(errno), failure);
    // The name may have been given to another file in between: what is open is what counts.
    std::optional<NodeRefusal> refusal = NodeRefusal::kUnopenable;
    if (fstat(fd, &status) == 0) refusal = RefusalOfNode(status);
    if (refusal) {
      close(fd);
      return Refuse({*refusal, 0}, failure);
    }
    return std::make_unique<MachineDevice>(fd);
  }

 private:
  static std::unique_ptr<V4l2Device> Refuse(NodeFailure why, NodeFailure& failure) {
    failure = why;
    return nullptr;
  }

  std::string folder_;
};

}  // namespace

int VideoNodeNumber(const std::string& file_name) {
  const std::string prefix = "video";
  if (file_name.rfind(prefix, 0) != 0) return -1;
  const std::string digits = file_name.substr(prefix.size());
  // At most three digits, so that the value cannot overflow before it is compared.
  if (digits.empty() || digits.size() > 3 || (digits[0] == '0' && digits.size() > 1)) return -1;
  int number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return -1;
    number = number * 10 + (digit - '0');
  }
  return number < kMostVideoNodes ? number : -1;
}

std::optional<NodeRefusal> RefusalOfNode(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return NodeRefusal::kLink;
  if (S_ISDIR(status.st_mode)) return NodeRefusal::kFolder;
  if (S_ISREG(status.st_mode)) return NodeRefusal::kRegularFile;
  if (!S_ISCHR(status.st_mode)) return NodeRefusal::kNotDevice;
  if (major(status.st_rdev) != kV4l2Major) return NodeRefusal::kNotVideoDevice;
  return std::nullopt;
}

std::unique_ptr<CameraSystem> MachineCameras(const std::string& folder) {
  return std::make_unique<MachineSystem>(folder);
}
