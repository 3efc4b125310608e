// Whatever file a user picks, a capture run ends in a normal run or a clear message, and the
// panel is ready for the next run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "app/capture_loop.h"
#include "testing/avi_files.h"
#include "testing/fake_capture.h"

namespace {

const cv::Scalar kRed(0, 0, 255), kBlue(255, 0, 0), kGrey(128, 128, 128);

std::vector<cv::Mat> Frames(int count, cv::Size size, cv::Scalar colour = kRed) {
  return std::vector<cv::Mat>(count, SolidFrame(size, colour));
}

std::vector<cv::Size> Sizes(int count, cv::Size size) { return std::vector<cv::Size>(count, size); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file the table below picks, written into dir.
void WriteInputs(const TemporaryDirectory& dir) {
  std::ofstream(dir / "texto.avi") << "esto no es un vídeo\n";
  std::ofstream(dir / "vacio.avi");
  cv::imwrite(dir / "imagen.png", SolidFrame(cv::Size(32, 24), kRed));
  std::filesystem::rename(dir / "imagen.png", dir / "imagen png.avi");

  WriteUncompressedAvi(dir / "entero.avi", Frames(6, cv::Size(32, 24)), true);
  const std::string whole = ReadBytes(dir / "entero.avi");
  WriteBytes(dir / "cortado.avi", whole.substr(0, whole.size() / 2));
  WriteBytes(dir / "solo cabecera.avi", whole.substr(0, whole.find("movi") - 8));

  WriteUncompressedAvi(dir / "1x1.avi", Frames(2, cv::Size(1, 1)), true);
  WriteUncompressedAvi(dir / "1x480.avi", Frames(2, cv::Size(1, 480)), true);
  WriteJpegAvi(dir / "gris.avi",
               {cv::Mat(24, 32, CV_8UC1, kGrey), cv::Mat(24, 32, CV_8UC1, kGrey)});
  std::vector<cv::Mat> resized = Frames(2, cv::Size(32, 24));
  for (const cv::Mat& frame : Frames(2, cv::Size(48, 40))) resized.push_back(frame);
  WriteJpegAvi(dir / "cambia de tamaño.avi", resized);
  WriteJpegAvi(dir / "4k.avi", Frames(1, cv::Size(3840, 2160)));

  for (const char* name : {"con espacios.avi", "acentos ñ á é.avi", "clip%02d.avi", "a:b.avi",
                           "tcp:127.0.0.1:9.avi", "videotestsrc ! appsink"}) {
    WriteUncompressedAvi(dir / name, Frames(2, cv::Size(32, 24)), true);
  }
  // Numbered neighbours that an image-sequence reading of "%02d" would play instead.
  for (const char* name : {"clip00.avi", "clip01.avi", "clip00.png"}) {
    WriteUncompressedAvi(dir / name, Frames(2, cv::Size(32, 24), kBlue), true);
  }
  std::filesystem::create_directory(dir / "solo");
  WriteUncompressedAvi(dir / "solo/clip%02d.avi", Frames(2, cv::Size(32, 24)), true);

  std::filesystem::create_directory(dir / "carpeta.avi");
  mkfifo((dir / "tubería.avi").c_str(), 0600);
}

// Plays path to the end with fake windows; the panel and windows are returned for inspection.
struct FileRun {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  explicit FileRun(const std::string& path) {
    panel.camera = false;
    panel.chosen_file = path;
    RunCapture(panel, windows);
  }
};

TEST(RunCapture, EndsEveryChosenFileInANormalRunOrAClearMessage) {
  TemporaryDirectory dir;
  WriteInputs(dir);
  const cv::Size small(32, 24);
  std::vector<cv::Size> resized = Sizes(2, small);
  resized.insert(resized.end(), {cv::Size(48, 40), cv::Size(48, 40)});
  struct Case {
    std::string path;
    const char* message;  // null when the file plays
    std::vector<cv::Size> shown;
    cv::Scalar colour;
  } cases[] = {
      {dir / "texto.avi", kBadFileMessage, {}, {}},
      {dir / "vacio.avi", kBadFileMessage, {}, {}},
      {dir / "no-existe.avi", kBadFileMessage, {}, {}},
      {dir / "imagen png.avi", nullptr, Sizes(1, small), kRed},
      {dir / "cortado.avi", nullptr, Sizes(2, small), kRed},  // the third frame is cut
      {dir / "solo cabecera.avi", kBadFileMessage, {}, {}},
      {dir / "1x1.avi", nullptr, Sizes(2, cv::Size(1, 1)), kRed},
      {dir / "1x480.avi", nullptr, Sizes(2, cv::Size(1, 480)), kRed},
      {dir / "gris.avi", nullptr, Sizes(2, small), kGrey},
      {dir / "cambia de tamaño.avi", nullptr, resized, kRed},
      {dir / "4k.avi", nullptr, Sizes(1, cv::Size(3840, 2160)), kRed},
      {dir / "con espacios.avi", nullptr, Sizes(2, small), kRed},
      {dir / "acentos ñ á é.avi", nullptr, Sizes(2, small), kRed},
      {dir / "clip%02d.avi", nullptr, Sizes(2, small), kRed},
      {dir / "solo/clip%02d.avi", nullptr, Sizes(2, small), kRed},
      {dir / "a:b.avi", nullptr, Sizes(2, small), kRed},
      {dir / "tcp:127.0.0.1:9.avi", nullptr, Sizes(2, small), kRed},
      {dir / "videotestsrc ! appsink", nullptr, Sizes(2, small), kRed},
      {"videotestsrc ! appsink", kBadFileMessage, {}, {}},
      {dir / "carpeta.avi", kBadFileMessage, {}, {}},
      {dir / "tubería.avi", kBadFileMessage, {}, {}},
  };
  for (const Case& c : cases) {
    const FileRun run(c.path);
    EXPECT_EQ(run.panel.messages,
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.path;
    const std::vector<cv::Mat> input = run.windows.In(kInputWindow);
    EXPECT_EQ(input.size(), c.shown.size()) << c.path;
    EXPECT_EQ(run.windows.In(kQuadsWindow).size(), c.shown.size()) << c.path;
    for (size_t i = 0; i < std::min(input.size(), c.shown.size()); ++i) {
      EXPECT_EQ(input[i].size(), c.shown[i]) << c.path << " frame " << i;
      EXPECT_EQ(input[i].type(), CV_8UC3) << c.path << " frame " << i;
      const cv::Scalar mean = cv::mean(input[i]);
      EXPECT_LT(cv::norm(mean - c.colour), 8) << c.path << " frame " << i << ": " << mean;
    }
    const std::vector<bool>& button = run.panel.start_button_changes;
    EXPECT_TRUE(button.empty() || button == std::vector<bool>({false, true})) << c.path;
    // The next run after any of them plays normally.
    EXPECT_EQ(FileRun(dir / "con espacios.avi").windows.In(kInputWindow).size(), 2u) << c.path;
  }
}

}  // namespace
