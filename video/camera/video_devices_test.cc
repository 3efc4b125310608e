#include "video/camera/video_devices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "testing/fake_v4l2_device.h"

namespace {

std::string FourccText(uint32_t fourcc) {
  std::string text;
  for (int shift = 0; shift < 32; shift += 8) text += static_cast<char>(fourcc >> shift & 0xff);
  return text;
}

// What a listing offers in a few words: "YUYV 640x480@30/15 1280x720@10 | MJPG ...", a range of
// sizes as "16x16-1920x1080/8x8" and its intervals, in seconds, as "@i0.0166667-0.2/0.0166667"
// (step 0 for any), "@?" when no rate is told.
std::string Summary(const VideoDevice& device) {
  std::ostringstream out;
  for (const PixelFormat& format : device.formats) {
    out << (out.tellp() > 0 ? " | " : "") << FourccText(format.fourcc);
    for (const FrameSizes& s : format.sizes) {
      out << " " << s.min_width << "x" << s.min_height;
      if (!s.Single()) {
        out << "-" << s.max_width << "x" << s.max_height << "/" << s.width_step << "x"
            << s.height_step;
      }
      const FrameRates& rates = s.rates;
      if (rates.Unknown()) out << "@?";
      for (size_t i = 0; i < rates.listed.size(); ++i) out << (i ? "/" : "@") << rates.listed[i];
      if (rates.listed.empty() && !rates.Unknown()) {
        out << "@i" << rates.shortest_interval << "-" << rates.longest_interval << "/"
            << rates.interval_step;
      }
    }
  }
  return out.str();
}

// A camera with a size whose rates it does not tell.
FakeCamera SilentRatesCamera() {
  FakeCamera camera = UvcWebcam();
  camera.formats = {{V4L2_PIX_FMT_YUYV, "YUYV 4:2:2", {DiscreteSize(320, 240, {})}}};
  return camera;
}

TEST(DescribeDevice, ReadsEachFormatSizeAndRateAsV4l2EnumeratesThem) {
  const struct {
    const char* what;
    FakeCamera camera;
    std::string name, bus, offers;
  } cases[] = {
      {"a UVC webcam", UvcWebcam(), "HD Webcam", "usb-0000:00:14.0-1",
       "YUYV 640x480@30/15 1280x720@10 | MJPG 1280x720@30 1920x1080@30"},
      {"stepwise and continuous ranges", StepwiseCamera(), "Stepwise Camera",
       "platform:stepwise-000",
       "YU12 16x16-1920x1080/8x8@i0.0166667-0.2/0.0166667 | BGR3 32x32-1280x960/1x1@i0.0333333-1/0"
       " | H264 1920x1080@30"},
      {"rates not told", SilentRatesCamera(), "HD Webcam", "usb-0000:00:14.0-1", "YUYV 320x240@?"},
  };
  for (const auto& c : cases) {
    FakeCameraSystem system({{0, c.camera}});
    NodeFailure failure;
    const auto device = system.OpenNode(0, failure);
    ASSERT_TRUE(device) << c.what;
    VideoDevice described;
    int error = -1;
    ASSERT_TRUE(DescribeDevice(*device, "/dev/video0", described, error)) << c.what;
    EXPECT_EQ(error, 0) << c.what;
    EXPECT_EQ(described.path, "/dev/video0") << c.what;
    EXPECT_EQ(described.name, c.name) << c.what;
    EXPECT_EQ(described.bus, c.bus) << c.what;
    EXPECT_TRUE(described.captures) << c.what;
    EXPECT_FALSE(described.metadata) << c.what;
    EXPECT_EQ(Summary(described), c.offers) << c.what;
  }
}

TEST(DescribeDevice, TellsAMetadataNodeAndADeviceThatDoesNotAnswer) {
  FakeCameraSystem system({{1, UvcMetadataNode()}, {3, FailingDevice()}});
  NodeFailure failure;
  VideoDevice described;
  int error = -1;
  ASSERT_TRUE(DescribeDevice(*system.OpenNode(1, failure), "/dev/video1", described, error));
  EXPECT_FALSE(described.captures);
  EXPECT_TRUE(described.metadata);
  EXPECT_EQ(described.name, "HD Webcam");
  EXPECT_TRUE(described.formats.empty());
  EXPECT_FALSE(DescribeDevice(*system.OpenNode(3, failure), "/dev/video3", described, error));
  EXPECT_EQ(error, EIO);
}

TEST(ListCameras, KeepsOnlyTheNodesThatCaptureVideoInTheirOrder) {
  FakeCameraSystem system({{0, UvcWebcam()},
                           {1, UvcMetadataNode()},
                           {2, StepwiseCamera()},
                           {3, FailingDevice()},
                           {10, SilentRatesCamera()}});
  system.Refuse(4, {NodeRefusal::kNoPermission, EACCES});
  std::vector<std::string> paths;
  for (const VideoDevice& camera : ListCameras(system)) paths.push_back(camera.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/dev/video0", "/dev/video2", "/dev/video10"}));
  FakeCameraSystem none({{1, UvcMetadataNode()}});
  EXPECT_TRUE(ListCameras(none).empty());
}

TEST(ListCameras, StopsListsThatNeverEndAtItsBounds) {
  FakeCameraSystem system({{0, EndlessDevice()}});
  const std::vector<VideoDevice> cameras = ListCameras(system);
  ASSERT_EQ(cameras.size(), 1u);
  ASSERT_EQ(cameras[0].formats.size(), 32u);
  for (const PixelFormat& format : cameras[0].formats) {
    ASSERT_EQ(format.sizes.size(), 128u);
    // Every index answers the same rate: listed once.
    EXPECT_EQ(format.sizes.back().rates.listed, std::vector<double>{30});
  }
  // The formats, the sizes of each and the rates of each size, each list up to its bound.
  EXPECT_LE(system.ioctls(), 1 + 32 + 32 * 128 + 32 * 128 * 32);
}

}  // namespace
