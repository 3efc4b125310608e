#include "video/camera/v4l2_device.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/avi_files.h"

namespace {

namespace fs = std::filesystem;

TEST(VideoNodeNumber, ReadsOnlyNamesAsTheKernelWritesThem) {
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"video0", 0},     {"video2", 2},   {"video10", 10}, {"video255", 255}, {"video256", -1},
      {"video1000", -1}, {"video", -1},   {"video01", -1}, {"video00", -1},   {"video-1", -1},
      {"video+1", -1},   {"video2a", -1}, {"video 2", -1}, {"videos", -1},    {"Video0", -1},
      {"vbi0", -1},      {"xvideo0", -1}, {"video0/", -1}, {"video0\n", -1},  {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(VideoNodeNumber(c.name), c.number) << c.name;
}

TEST(RefusalOfNode, TakesOnlyCharacterDevicesOfTheV4l2Major) {
  const struct {
    const char* what;
    mode_t type;
    dev_t device;
    std::optional<NodeRefusal> refusal;
  } cases[] = {
      {"/dev/video0", S_IFCHR, makedev(81, 0), std::nullopt},
      {"/dev/video255", S_IFCHR, makedev(81, 255), std::nullopt},
      {"/dev/null", S_IFCHR, makedev(1, 3), NodeRefusal::kNotVideoDevice},
      {"a terminal", S_IFCHR, makedev(4, 1), NodeRefusal::kNotVideoDevice},
      {"a block device of major 81", S_IFBLK, makedev(81, 0), NodeRefusal::kNotDevice},
      {"a named pipe", S_IFIFO, 0, NodeRefusal::kNotDevice},
      {"a socket", S_IFSOCK, 0, NodeRefusal::kNotDevice},
      {"a regular file", S_IFREG, 0, NodeRefusal::kRegularFile},
      {"a folder", S_IFDIR, 0, NodeRefusal::kFolder},
      {"a link", S_IFLNK, 0, NodeRefusal::kLink},
  };
  for (const auto& c : cases) {
    struct stat status {};
    status.st_mode = c.type | 0660;
    status.st_rdev = c.device;
    EXPECT_EQ(RefusalOfNode(status), c.refusal) << c.what;
  }
}

// A folder standing in for /dev, holding a file of each kind that is no V4L2 node.
struct StandInDev {
  TemporaryDirectory dir;
  StandInDev() {
    std::ofstream(dir / "video0") << "no es un dispositivo";
    fs::create_directory(dir / "video1");
    fs::create_symlink("/dev/null", dir / "video2");
    EXPECT_EQ(mkfifo((dir / "video3").c_str(), 0600), 0);
    fs::create_symlink(dir / "no-existe", dir / "video4");
    BindSocket(dir / "video5");
    // Not names of nodes: never listed.
    for (const char* name : {"video05", "videox", "vbi0", "video256", "media0"}) {
      std::ofstream(dir / name) << "";
    }
  }
  static void BindSocket(const std::string& path) {
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    EXPECT_EQ(bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(socket_fd);
  }
};

TEST(MachineCameras, ListsTheVideoNodesOfItsFolderInOrder) {
  StandInDev dev;
  const auto system = MachineCameras(dev.dir.path());
  EXPECT_EQ(system->NodeNumbers(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(system->NodePath(2), dev.dir / "video2");
  EXPECT_TRUE(MachineCameras(dev.dir / "no-existe")->NodeNumbers().empty());
}

TEST(MachineCameras, RefusesEveryNodeThatIsNoV4l2Device) {
  StandInDev dev;
  const auto system = MachineCameras(dev.dir.path());
  const struct {
    int number;
    NodeRefusal refusal;
  } cases[] = {
      {0, NodeRefusal::kRegularFile}, {1, NodeRefusal::kFolder}, {2, NodeRefusal::kLink},
      {3, NodeRefusal::kNotDevice},   {4, NodeRefusal::kLink},   {5, NodeRefusal::kNotDevice},
      {9, NodeRefusal::kMissing},
  };
  for (const auto& c : cases) {
    NodeFailure failure;
    EXPECT_EQ(system->OpenNode(c.number, failure), nullptr) << c.number;
    EXPECT_EQ(failure.refusal, c.refusal) << c.number;
  }
}

}  // namespace
