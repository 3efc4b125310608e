#include "video/camera/camera_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "testing/avi_files.h"
#include "testing/fake_v4l2_device.h"

namespace {

using Kind = CameraFailure::Kind;

CameraMode Mode(const char* text) {
  ModeRefusal refusal;
  return ParseCameraMode(text, refusal).value();
}

// A laptop's nodes: its webcam and that webcam's metadata node, a device of ranges, one that
// fails and one the user may not open.
struct Laptop {
  FakeCameraSystem system{
      {{0, UvcWebcam()}, {1, UvcMetadataNode()}, {2, StepwiseCamera()}, {3, FailingDevice()}},
      "/proc/self/fd/-2"};
  Laptop() { system.Refuse(4, {NodeRefusal::kNoPermission, EACCES}); }
};

TEST(PlanCamera, TakesTheDeviceNamedAndTheModeItOffers) {
  Laptop laptop;
  CameraPlan plan;
  CameraFailure failure;
  ASSERT_TRUE(PlanCamera({0, std::nullopt}, laptop.system, plan, failure));
  EXPECT_EQ(plan.device.path, "/dev/video0");
  EXPECT_FALSE(plan.chosen);
  ASSERT_TRUE(PlanCamera({0, Mode("1280x720@30")}, laptop.system, plan, failure));
  ASSERT_TRUE(plan.chosen);
  EXPECT_EQ(plan.chosen->fourcc, V4L2_PIX_FMT_MJPEG);
  // The node stays open for the capture to open again.
  ASSERT_TRUE(plan.node);
  EXPECT_EQ(plan.node->CapturePath(), "/proc/self/fd/-2");
}

TEST(PlanCamera, RefusesADeviceThatCannotServeTheRequest) {
  Laptop laptop;
  const struct {
    const char* what;
    CameraRequest request;
    Kind kind;
  } cases[] = {
      {"a size the webcam does not offer", {0, Mode("800x600@30")}, Kind::kSizeNotOffered},
      {"the metadata node", {1, std::nullopt}, Kind::kNoCapture},
      {"the metadata node with a mode", {1, Mode("640x480")}, Kind::kNoCapture},
      {"a device that does not answer", {3, std::nullopt}, Kind::kNotAnswering},
      {"a node the user may not open", {4, std::nullopt}, Kind::kNode},
      {"a node that is not there", {9, Mode("640x480")}, Kind::kNode},
  };
  for (const auto& c : cases) {
    CameraPlan plan;
    CameraFailure failure;
    EXPECT_FALSE(PlanCamera(c.request, laptop.system, plan, failure)) << c.what;
    EXPECT_EQ(failure.kind, c.kind) << c.what;
    EXPECT_EQ(failure.path, "/dev/video" + std::to_string(*c.request.device)) << c.what;
    EXPECT_FALSE(plan.node) << c.what;
  }
  CameraPlan plan;
  CameraFailure failure;
  EXPECT_FALSE(PlanCamera({0, Mode("800x600@30")}, laptop.system, plan, failure));
  EXPECT_EQ(failure.mode.width, 800u);
  EXPECT_EQ(failure.device.formats.size(), 2u) << "the modes it offers, for the message";
  EXPECT_FALSE(PlanCamera({1, std::nullopt}, laptop.system, plan, failure));
  EXPECT_TRUE(failure.device.metadata);
  EXPECT_FALSE(PlanCamera({3, std::nullopt}, laptop.system, plan, failure));
  EXPECT_EQ(failure.error, EIO);
  EXPECT_FALSE(PlanCamera({4, std::nullopt}, laptop.system, plan, failure));
  EXPECT_EQ(failure.node.refusal, NodeRefusal::kNoPermission);
}

TEST(PlanCamera, WithoutADeviceTakesTheFirstCameraThatOffersTheMode) {
  Laptop laptop;
  const struct {
    const char* mode;
    bool planned;
    const char* path;
  } cases[] = {
      {"1920x1080@60", true, "/dev/video0"},
      {"640x480", true, "/dev/video0"},
      {"1000x1000@30", true, "/dev/video2"},
      // Told of the first camera that captures.
      {"1001x1000@30", false, "/dev/video0"},
  };
  for (const auto& c : cases) {
    CameraPlan plan;
    CameraFailure failure;
    EXPECT_EQ(PlanCamera({std::nullopt, Mode(c.mode)}, laptop.system, plan, failure), c.planned)
        << c.mode;
    EXPECT_EQ(c.planned ? plan.device.path : failure.path, c.path) << c.mode;
    if (!c.planned) {
      EXPECT_EQ(failure.kind, Kind::kSizeNotOffered) << c.mode;
    }
  }
  FakeCameraSystem no_camera({{1, UvcMetadataNode()}, {3, FailingDevice()}});
  CameraPlan plan;
  CameraFailure failure;
  EXPECT_FALSE(PlanCamera({std::nullopt, Mode("640x480")}, no_camera, plan, failure));
  EXPECT_EQ(failure.kind, Kind::kNoCamera);
}

TEST(PlanCamera, RefusesADeviceArgumentThatNamesNoV4l2Node) {
  // A folder standing in for /dev: no real node is needed to hold any of these to the rule.
  TemporaryDirectory dev;
  std::ofstream(dev / "video0") << "un archivo";
  std::filesystem::create_symlink("/dev/null", dev / "video1");
  std::filesystem::create_directory(dev / "video2");
  ASSERT_EQ(mkfifo((dev / "video3").c_str(), 0600), 0);
  const auto system = MachineCameras(dev.path());
  const struct {
    const char* argument;
    int node;
    NodeRefusal refusal;
  } cases[] = {
      {"/dev/video0", 0, NodeRefusal::kRegularFile}, {"0", 0, NodeRefusal::kRegularFile},
      {"/dev/video1", 1, NodeRefusal::kLink},        {"2", 2, NodeRefusal::kFolder},
      {"/dev/video3", 3, NodeRefusal::kNotDevice},   {"/dev/video7", 7, NodeRefusal::kMissing},
  };
  for (const auto& c : cases) {
    const std::optional<int> node = ParseCameraDevice(c.argument);
    ASSERT_EQ(node, c.node) << c.argument;
    CameraPlan plan;
    CameraFailure failure;
    EXPECT_FALSE(PlanCamera({node, Mode("640x480@30")}, *system, plan, failure)) << c.argument;
    EXPECT_EQ(failure.kind, Kind::kNode) << c.argument;
    EXPECT_EQ(failure.node.refusal, c.refusal) << c.argument;
    EXPECT_EQ(failure.path, dev / ("video" + std::to_string(c.node))) << c.argument;
  }
}

}  // namespace
