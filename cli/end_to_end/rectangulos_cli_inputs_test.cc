// Runs the built command on inputs that are told as they are: files cut short, whole files of
// several containers, a file it may not read, sound with a cover picture, pictures over the
// limit, and a clip of one frame; each with its status, its message and its outputs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "testing/avi_files.h"
#include "testing/run_command.h"

namespace {

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
const std::string kCutMessage =
    "El vídeo está cortado: tiene [0-9]+ de los 60 fotogramas que declara\\.";

CommandResult RunCli(const std::vector<std::string>& args) {
  return RunCommand(RECTANGULOS_CLI, args);
}

// Runs the ffmpeg command with args after "-v error -y"; false when it fails.
bool Ffmpeg(std::vector<std::string> args) {
  args.insert(args.begin(), {"-v", "error", "-y"});
  const CommandResult run = RunCommand(kFfmpeg, args);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0;
}

// Writes path with 60 frames of a 64 x 48 test pattern and the given output options.
void MakeClip(const std::string& path, std::vector<std::string> options) {
  std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=25", "-frames:v", "60"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(path);
  Ffmpeg(args);
}

// Writes the first share of the file at from into to, as a copy cut off early does.
void WriteCut(const std::string& from, const std::string& to, double share) {
  std::ifstream in(from, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::ofstream(to, std::ios::binary) << bytes.substr(0, static_cast<size_t>(bytes.size() * share));
}

int CountLines(const std::string& path) {
  std::ifstream in(path);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// Every input of the table, made in dir.
void MakeInputs(const TemporaryDirectory& dir) {
  MakeClip(dir / "entero.avi", {"-c:v", "mjpeg"});
  MakeClip(dir / "entero.mp4", {"-c:v", "libx264", "-g", "10", "-movflags", "+faststart"});
  MakeClip(dir / "entero.mkv", {"-c:v", "ffv1"});
  MakeClip(dir / "entero.ts", {"-c:v", "mpeg2video"});
  WriteCut(dir / "entero.avi", dir / "cortado.avi", 0.5);
  WriteCut(dir / "entero.mp4", dir / "cortado.mp4", 0.6);
  Ffmpeg({"-f", "lavfi", "-i", "color=red:s=64x64", "-frames:v", "1", dir / "carátula.png"});
  Ffmpeg({"-f", "lavfi", "-i", "sine=duration=0.5", "-i", dir / "carátula.png", "-map", "0", "-map",
          "1", "-c:a", "aac", "-c:v", "png", "-disposition:v", "attached_pic",
          dir / "canción.m4a"});
  WriteJpegAvi(dir / "demasiado alto.avi", {cv::Mat(7681, 4320, CV_8UC1, cv::Scalar(128))});
  WriteJpegAvi(dir / "un fotograma.avi", {SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255))});
}

TEST(RectangulosCli, TellsEachInputAsItIs) {
  TemporaryDirectory dir, out;
  MakeInputs(dir);
  const struct {
    const char* input;
    int status;
    std::string err;  // a regular expression for the whole of standard error
    int lines;        // JSON lines written; -1: no JSON file, -2: more than 20
  } cases[] = {
      {"cortado.avi", 1, "rectangulos-cli: " + kCutMessage + "\n", -2},
      {"cortado.mp4", 1, "rectangulos-cli: " + kCutMessage + "\n", -2},
      {"entero.avi", 0, "60 fotogramas en .*\n", 60},
      {"entero.mp4", 0, "60 fotogramas en .*\n", 60},
      {"entero.mkv", 0, "60 fotogramas en .*\n", 60},
      {"entero.ts", 0, "60 fotogramas en .*\n", 60},
      {"canción.m4a", 1,
       "rectangulos-cli: El archivo no tiene vídeo: solo sonido, una carátula u otros datos\\.\n",
       -1},
      {"demasiado alto.avi", 1,
       "rectangulos-cli: El vídeo es demasiado grande: sus fotogramas tienen más píxeles que uno "
       "de 7680 × 4320\\.\n",
       -1},
      {"un fotograma.avi", 0, "1 fotograma en [0-9]+,[0-9] s \\([0-9]+,[0-9] fotogramas/s\\)\n", 1},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCli({"--json", out / "out.jsonl", dir / c.input});
    EXPECT_EQ(run.status, c.status) << c.input;
    EXPECT_TRUE(std::regex_match(run.err, std::regex(c.err))) << c.input << ": " << run.err;
    const bool written = std::filesystem::exists(out / "out.jsonl");
    EXPECT_EQ(written, c.lines != -1) << c.input;
    // A cut file's frames before its end are analysed and kept.
    if (c.lines == -2) {
      EXPECT_GT(CountLines(out / "out.jsonl"), 20) << c.input;
    } else if (c.lines >= 0) {
      EXPECT_EQ(CountLines(out / "out.jsonl"), c.lines) << c.input;
    }
    std::filesystem::remove(out / "out.jsonl");
  }
}

TEST(RectangulosCli, ABatchRunLeavesACutFileNotDoneAndDoesItAgainNextTime) {
  TemporaryDirectory dir, out;
  MakeClip(dir / "entero.avi", {"-c:v", "mjpeg"});
  WriteCut(dir / "entero.avi", dir / "cortado.avi", 0.5);
  for (int run_number = 0; run_number < 2; ++run_number) {
    const CommandResult run =
        RunCli({"--directorio", out.path(), dir / "entero.avi", dir / "cortado.avi"});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string line = "  «" + (dir / "cortado.avi") + "»: " + kCutMessage + "\n";
    EXPECT_TRUE(std::regex_search(run.err, std::regex("No se pudieron hacer 1:\n" + line + "$")))
        << run.err;
    size_t jsons = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
      const std::string name = entry.path().filename();
      jsons += entry.path().extension() == ".jsonl";
      // Of the cut file, only the reason it is not done.
      if (name.rfind("entero", 0) == 0) continue;
      EXPECT_EQ(entry.path().extension(), ".fallo") << name;
      std::ifstream reason(entry.path());
      EXPECT_TRUE(std::regex_match(std::string(std::istreambuf_iterator<char>(reason), {}),
                                   std::regex(kCutMessage + "\n")));
    }
    EXPECT_EQ(jsons, 1u);
  }
}

TEST(RectangulosCli, AnalysesAndWritesAPhonesTurnedClipUpright) {
  TemporaryDirectory dir;
  MakeClip(dir / "tumbado.mp4", {"-c:v", "libx264"});
  ASSERT_TRUE(Ffmpeg({"-i", dir / "tumbado.mp4", "-c", "copy", "-metadata:s:v:0", "rotate=90",
                      dir / "girado.mp4"}));
  const CommandResult run = RunCli({"--salida", dir / "cuadrados.avi", dir / "girado.mp4"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<cv::Mat> written = DecodeVideoFile(dir / "cuadrados.avi");
  ASSERT_EQ(written.size(), 60u);
  EXPECT_EQ(written[0].size(), cv::Size(48, 64));
}

TEST(RectangulosCli, TellsAFileItMayNotReadAsSuch) {
  if (getuid() != 0) GTEST_SKIP() << "needs to run as root, to run the command as nobody";
  TemporaryDirectory dir;
  const std::string clip = dir / "privado.avi";
  WriteJpegAvi(clip, {SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255))});
  chmod(clip.c_str(), 0600);
  chmod(dir.path().c_str(), 0755);
  const CommandResult run =
      RunCommand("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                      RECTANGULOS_CLI, "--json", "/dev/null", clip});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "rectangulos-cli: No hay permiso para leer el archivo.\n");
}

}  // namespace
