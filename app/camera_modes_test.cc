#include "app/camera_modes.h"

#include <gtest/gtest.h>

#include "testing/fake_v4l2_device.h"

namespace {

// What the fake machine's cameras list: a UVC webcam at 0 (and its metadata node at 1), a
// device of ranges at 2.
std::vector<VideoDevice> Listed() {
  FakeCameraSystem system({{0, UvcWebcam()}, {1, UvcMetadataNode()}, {2, StepwiseCamera()}});
  return ListCameras(system);
}

std::vector<std::string> Texts(const std::vector<OfferedMode>& modes) {
  std::vector<std::string> texts;
  for (const OfferedMode& mode : modes) texts.push_back(mode.text);
  return texts;
}

TEST(CameraItemText, NamesTheCameraAndItsPath) {
  const std::vector<VideoDevice> cameras = Listed();
  ASSERT_EQ(cameras.size(), 2u) << "the metadata node is no camera";
  EXPECT_EQ(CameraItemText(cameras[0]), "HD Webcam (/dev/video0)");
  EXPECT_EQ(CameraItemText(cameras[1]), "Stepwise Camera (/dev/video2)");
  VideoDevice odd;
  odd.name = "Cámara\n\x1b[2J";
  odd.path = "/dev/video9";
  EXPECT_EQ(CameraItemText(odd), "Cámara??[2J (/dev/video9)");
}

TEST(OfferedModes, OffersEachSizeAndRateOnceAsTheChooserServesItMjpgForHd) {
  const std::vector<VideoDevice> cameras = Listed();
  ASSERT_EQ(cameras.size(), 2u);
  // 1280x720 at 30 only in MJPG, at 10 in YUYV: each as the chooser takes it.
  EXPECT_EQ(
      Texts(OfferedModes(cameras[0])),
      (std::vector<std::string>{"1920x1080@30 (MJPG)", "1280x720@30 (MJPG)", "1280x720@10 (YUYV)",
                                "640x480@30 (YUYV)", "640x480@15 (YUYV)"}));
  for (const OfferedMode& offered : OfferedModes(cameras[0])) {
    const std::optional<ChosenMode> chosen = ChooseMode(cameras[0], offered.mode);
    ASSERT_TRUE(chosen) << offered.text;
    EXPECT_EQ(chosen->fourcc, offered.chosen.fourcc) << offered.text << ": asked, it is served so";
  }
  // Of ranges, the largest size and the common ones in it, at the range's highest rate: YU12's
  // at 60, BGR3's at 30, which YU12's range also serves, as the chooser prefers it; H264, which
  // the capture cannot read, left out.
  EXPECT_EQ(
      Texts(OfferedModes(cameras[1])),
      (std::vector<std::string>{"1920x1080@60 (YU12)", "1280x960@30 (YU12)", "1280x720@60 (YU12)",
                                "1280x720@30 (YU12)", "640x480@60 (YU12)", "640x480@30 (YU12)"}));
}

TEST(OfferedModes, OffersNothingForADeviceOfNoReadableFormat) {
  VideoDevice device;
  device.formats = {{Fourcc('H', '2', '6', '4'), {}}};
  EXPECT_TRUE(OfferedModes(device).empty());
  EXPECT_TRUE(OfferedModes(VideoDevice()).empty());
}

}  // namespace
