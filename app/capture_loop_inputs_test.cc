// Whatever file a user picks, a capture run ends in a normal run or a clear message, and the
// panel is ready for the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/capture_loop.h"
#include "app/fake_capture.h"
#include "testing/chosen_files.h"
#include "testing/run_command.h"
#include "text/video_messages.h"

namespace {

// Plays path to the end with fake windows; the panel and windows are kept for inspection.
struct FileRun {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  explicit FileRun(const std::string& path) {
    panel.camera = false;
    panel.chosen_file = path;
    RunCapture(panel, windows);
  }
};

// Why a chosen file that does not open is refused, as the panel tells it after its name.
std::string CauseOfRefusing(const std::string& path) {
  static const std::map<std::string, std::string> kCauses = {
      {"no-existe.avi", "no existe"},
      {"videotestsrc ! appsink", "no existe"},  // the relative name, in the test's own folder
      {"carpeta.avi", "es una carpeta"},
      {"solo cabecera.avi", "el vídeo está cortado antes de su primer fotograma"},
  };
  const auto cause = kCauses.find(std::filesystem::path(path).filename());
  return cause == kCauses.end() ? "no es un vídeo que se pueda leer" : cause->second;
}

TEST(RunCapture, EndsEveryChosenFileInANormalRunOrAMessageNamingItAndWhy) {
  TemporaryDirectory dir;
  for (const ChosenFile& file : WriteChosenFiles(dir)) {
    const FileRun run(file.path);
    const std::string told = file.opens ? file.ending
                                        : std::string(kBadFileMessage) + "\n«" + file.path +
                                              "»: " + CauseOfRefusing(file.path) + ".";
    EXPECT_EQ(run.panel.messages,
              told.empty() ? std::vector<std::string>{} : std::vector<std::string>{told})
        << file.path;
    const std::vector<cv::Mat> input = run.windows.In(kInputWindow);
    EXPECT_EQ(input.size(), file.frames.size()) << file.path;
    EXPECT_EQ(run.windows.In(kQuadsWindow).size(), file.frames.size()) << file.path;
    for (size_t i = 0; i < std::min(input.size(), file.frames.size()); ++i) {
      EXPECT_EQ(input[i].size(), file.frames[i]) << file.path << " frame " << i;
      EXPECT_EQ(input[i].type(), CV_8UC3) << file.path << " frame " << i;
      const cv::Scalar mean = cv::mean(input[i]);
      EXPECT_LT(cv::norm(mean - file.colour), 8) << file.path << " frame " << i << ": " << mean;
    }
    const std::vector<bool>& button = run.panel.start_button_changes;
    EXPECT_TRUE(button.empty() || button == std::vector<bool>({false, true})) << file.path;
    // The next run after any of them plays normally.
    EXPECT_EQ(FileRun(dir / "con espacios.avi").windows.In(kInputWindow).size(), 2u) << file.path;
  }
}

TEST(RunCapture, ShowsAPhonesTurnedClipUpright) {
  TemporaryDirectory dir;
  const CommandResult made =
      RunCommand("/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=64x48",
                                     "-frames:v", "3", "-c:v", "libx264", dir / "tumbado.mp4"});
  ASSERT_EQ(made.status, 0) << made.err;
  const CommandResult turned =
      RunCommand("/usr/bin/ffmpeg", {"-v", "error", "-i", dir / "tumbado.mp4", "-c", "copy",
                                     "-metadata:s:v:0", "rotate=270", dir / "girado.mp4"});
  ASSERT_EQ(turned.status, 0) << turned.err;
  const FileRun run(dir / "girado.mp4");
  const std::vector<cv::Mat> input = run.windows.In(kInputWindow);
  ASSERT_EQ(input.size(), 3u);
  for (const cv::Mat& frame : input) EXPECT_EQ(frame.size(), cv::Size(48, 64));
  EXPECT_TRUE(run.panel.messages.empty());
}

}  // namespace
