// Runs the built command the wrong ways and holds it to its exit status and messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "analysis/modes.h"
#include "testing/avi_files.h"
#include "testing/chosen_files.h"
#include "testing/file_contents.h"
#include "testing/run_command.h"
#include "text/video_messages.h"
#include "video/capture_source.h"

using analysis::kModes;
using analysis::ModeRecord;

namespace {

CommandResult RunCli(const std::vector<std::string>& args) {
  return RunCommand(RECTANGULOS_CLI, args);
}

std::string WriteClip(const TemporaryDirectory& dir) {
  const std::string path = dir / "clip.avi";
  WriteUncompressedAvi(path, {SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255))}, true);
  return path;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(RectangulosCli, RefusesAWrongCommandLineWithItsReasonAndTheUsage) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const auto clip_size = std::filesystem::file_size(clip);
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{}, "falta la entrada"},
      {{"--camara", clip}, "no los dos"},
      {{clip, "rtsp://127.0.0.1/x"}, "va sola: varias entradas sin --directorio son imágenes"},
      {{"--modo", "cuadrados", clip}, "modo desconocido «cuadrados»"},
      {{"--modo"}, "falta el valor de --modo"},
      {{"--umbral", "0", clip}, "de 1 a 100, no «0»"},
      {{"--umbral", "101", clip}, "de 1 a 100"},
      {{"--umbral", "40x", clip}, "de 1 a 100"},
      {{"--umbral", "+40", clip}, "de 1 a 100"},
      {{"--umbral", " 40", clip}, "de 1 a 100"},
      {{"--umbral", "99999999999999999999", clip}, "de 1 a 100"},
      {{"--max-fotogramas", "0", clip}, "entero positivo"},
      {{"--max-fotogramas", "-3", clip}, "entero positivo"},
      {{"--umbral", "10", "--umbral", "20", clip}, "--umbral aparece dos veces"},
      {{"--velocidad", "2", clip}, "opción desconocida «--velocidad»"},
      {{"--salida", dir / "salida.mp4", clip}, "acabada en .avi"},
      {{"--bordes", dir / "bordes.avi", clip}, "el modo contornos no tiene imagen de bordes"},
      {{"--salida", clip, clip}, "la entrada y --salida son el mismo archivo"},
      {{"--json", dir / "./clip.avi", clip}, "la entrada y --json son el mismo archivo"},
      {{"--modo", "hough", "--salida", dir / "v.avi", "--bordes", dir / "v.avi", clip},
       "--salida y --bordes son el mismo archivo"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCli(c.args);
    EXPECT_EQ(run.status, 2) << c.reason;
    EXPECT_TRUE(Contains(run.err, c.reason)) << run.err;
    EXPECT_TRUE(Contains(run.err, "Uso: rectangulos-cli")) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(std::filesystem::file_size(clip), clip_size) << "the input is left alone";
}

TEST(RectangulosCli, RefusesAnOutputThatIsTheInputOrAnotherOutputUnderAnyName) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir), clip_bytes = ReadFile(clip);
  const std::string video = dir / "existente.avi";
  std::ofstream(video) << "otro vídeo";
  std::filesystem::create_symlink(clip, dir / "enlace.jsonl");
  std::filesystem::create_hard_link(clip, dir / "otro nombre.avi");
  std::filesystem::create_hard_link(video, dir / "mismo.avi");
  std::filesystem::create_directory(dir / "carpeta");
  std::filesystem::create_directory_symlink(dir / "carpeta", dir / "atajo");
  const int appended_input = open(clip.c_str(), O_WRONLY | O_APPEND);
  const struct {
    std::vector<std::string> options;
    const char* reason;
    int out = -1;  // the command's standard output, if not its own
  } cases[] = {
      {{"--json", dir / "enlace.jsonl"}, "la entrada y --json"},
      // The descriptor the command reads its input through: FFmpeg's, after the one it was
      // opened by and closed.
      {{"--json", "/proc/self/fd/4"}, "la entrada y --json"},
      {{"--json", "-"}, "la entrada y --json", appended_input},
      {{"--salida", dir / "otro nombre.avi"}, "la entrada y --salida"},
      {{"--modo", "hough", "--salida", video, "--bordes", dir / "mismo.avi"},
       "--salida y --bordes"},
      {{"--modo", "hough", "--salida", dir / "carpeta/v.avi", "--bordes", dir / "atajo/v.avi"},
       "--salida y --bordes"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(clip);
    const CommandResult run = RunningCommand(RECTANGULOS_CLI, args, false, c.out).Wait();
    EXPECT_EQ(run.status, 2) << c.options[1];
    EXPECT_TRUE(Contains(run.err, std::string(c.reason) + " son el mismo archivo")) << run.err;
    EXPECT_TRUE(Contains(run.err, "Uso: rectangulos-cli")) << run.err;
  }
  close(appended_input);
  EXPECT_TRUE(ReadFile(clip) == clip_bytes) << "the input is left alone";
  EXPECT_EQ(ReadFile(video), "otro vídeo");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "carpeta"));
}

TEST(RectangulosCli, PrintsItsHelpOnStandardOutput) {
  const CommandResult run = RunCli({"--modo", "hough", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Uso: rectangulos-cli", 0), 0u) << run.out;
  EXPECT_TRUE(Contains(run.out, "--max-fotogramas N"));
  EXPECT_TRUE(Contains(run.out, "el umbral de los modos de Hough"));
  EXPECT_TRUE(Contains(run.out, "el modo de contornos no lo usa"));
  EXPECT_EQ(run.err, "");
}

TEST(RectangulosCli, PrintsItsVersionOnStandardOutput) {
  const CommandResult run = RunCli({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "rectangulos-cli " RECTANGULOS_VERSION "\n");
  EXPECT_TRUE(std::regex_match(run.out, std::regex("rectangulos-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")));
  EXPECT_EQ(run.err, "");
}

// A folder is read as its images (rectangulos_cli_sources_test.cc): an empty one holds none.
TEST(RectangulosCli, SaysSoAndWritesNothingWhenTheFileIsNoVideo) {
  TemporaryDirectory dir;
  std::ofstream(dir / "texto.avi") << "esto no es un vídeo\n";
  mkdir((dir / "carpeta.avi").c_str(), 0755);
  const std::pair<std::string, std::string> cases[] = {
      {dir / "no-existe.avi", kBadFileMessage},
      {dir / "texto.avi", kBadFileMessage},
      {dir / "carpeta.avi", "La carpeta «" + (dir / "carpeta.avi") + "» no tiene ningún archivo."},
  };
  for (const auto& [input, message] : cases) {
    const CommandResult run = RunCli({"--json", dir / "out.jsonl", input});
    EXPECT_EQ(run.status, 1) << input;
    EXPECT_EQ(run.err, "rectangulos-cli: " + message + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.jsonl"));
  }
}

int CountLines(const std::string& path) {
  std::ifstream in(path);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

TEST(RectangulosCli, EndsEveryChosenFileInANormalRunOrAClearMessage) {
  TemporaryDirectory dir, out;
  for (const ChosenFile& file : WriteChosenFiles(dir)) {
    const CommandResult run = RunCli({"--json", out / "out.jsonl", file.path});
    if (!file.ending.empty()) {
      EXPECT_EQ(run.status, 1) << file.path;
      EXPECT_EQ(run.err, "rectangulos-cli: " + file.ending + "\n") << file.path;
      EXPECT_EQ(CountLines(out / "out.jsonl"), static_cast<int>(file.frames.size())) << file.path;
    } else if (file.opens) {
      EXPECT_EQ(run.status, 0) << file.path << "\n" << run.err;
      EXPECT_EQ(CountLines(out / "out.jsonl"), static_cast<int>(file.frames.size())) << file.path;
      const std::string skipped = file.skipped == 1 ? "; 1 fotograma dañado omitido\n"
                                                    : "; " + std::to_string(file.skipped) +
                                                          " fotogramas dañados omitidos\n";
      EXPECT_EQ(Contains(run.err, skipped), file.skipped > 0) << file.path << "\n" << run.err;
    } else if (std::filesystem::is_directory(file.path)) {
      // A folder is read as its images: this one has none.
      EXPECT_EQ(run.status, 1) << file.path;
      EXPECT_EQ(run.err,
                "rectangulos-cli: La carpeta «" + file.path + "» no tiene ningún archivo.\n");
    } else {
      EXPECT_EQ(run.status, 1) << file.path;
      EXPECT_EQ(run.err, std::string("rectangulos-cli: ") + kBadFileMessage + "\n") << file.path;
    }
    std::filesystem::remove(out / "out.jsonl");
  }
}

TEST(RectangulosCli, KeepsTheVideoLibrarysLogOffItsOutputEvenWithStandardErrorClosed) {
  TemporaryDirectory dir;
  const std::string jpeg = JpegBytes(SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255)));
  const std::string damaged = dir / "dañado.avi";
  // The middle frame makes the decoder complain.
  WriteCodedAvi(damaged, cv::Size(32, 24), "MJPG", {jpeg, jpeg.substr(0, 300), jpeg});

  const CommandResult run = RunCli({"--json", dir / "out.jsonl", damaged});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "only the summary:\n" << run.err;

  // A file opened with standard error closed would take descriptor 2.
  const std::string command = std::string("exec \"") + RECTANGULOS_CLI + "\" --json \"" +
                              (dir / "cerrado.jsonl") + "\" \"" + damaged + "\" 2>&-";
  EXPECT_EQ(RunCommand("/bin/sh", {"-c", command}).status, 0);
  std::ifstream json(dir / "cerrado.jsonl");
  int lines = 0;
  for (std::string line; std::getline(json, line); ++lines) {
    EXPECT_EQ(line.rfind("{\"frame\":" + std::to_string(lines) + ",", 0), 0u) << line;
  }
  EXPECT_EQ(lines, 2);
}

// OpenCV's probabilistic and multi-scale transforms overflow on such frames; ours do not, and
// every mode goes through them.
TEST(RectangulosCli, AnalysesFramesOfExtremeAspectInEveryMode) {
  TemporaryDirectory dir;
  for (const cv::Size size : {cv::Size(4, 40000), cv::Size(40000, 4)}) {
    cv::Mat frame(size, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
    const std::string path = dir / "extremo.avi";
    WriteUncompressedAvi(path, {frame}, true);
    for (const ModeRecord& record : kModes) {
      const CommandResult run = RunCli({"--modo", record.command_name, "--umbral", "1", path});
      EXPECT_EQ(run.status, 0) << size << " " << record.command_name << "\n" << run.err;
    }
  }
}

TEST(RectangulosCli, SaysSoWhenThereIsNoCamera) {
  for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
    if (entry.path().filename().string().rfind("video", 0) == 0) GTEST_SKIP() << "a camera";
  }
  const CommandResult run = RunCli({"--camara"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string("rectangulos-cli: ") + kNoCameraMessage + "\n");
}

TEST(RectangulosCli, SaysWhichOutputCannotBeWritten) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const std::string missing = dir / "no-existe";
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"--json", missing + "/out.jsonl"},
           {"--salida", missing + "/cuadrados.avi"},
           {"--modo", "hough", "--bordes", missing + "/bordes.avi"},
       }) {
    std::vector<std::string> with_input = args;
    with_input.push_back(clip);
    const CommandResult run = RunCli(with_input);
    EXPECT_EQ(run.status, 1) << args.back();
    EXPECT_EQ(run.err, "rectangulos-cli: No se puede escribir el archivo «" + args.back() +
                           "»: la carpeta no existe.\n");
  }
}

}  // namespace
