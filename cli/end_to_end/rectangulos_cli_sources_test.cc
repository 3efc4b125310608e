// Runs the built command on every source it reads besides a video file: a folder of images,
// several image files, network streams from the test's own servers on 127.0.0.1 (one that
// serves to the end, one that stops mid-stream, one that stalls, one that never answers), and
// cameras on a machine that has none; each with its status, its message and its outputs. Every
// wait a test needs its server to end is the server's own doing, never the test's timing.
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

#include "testing/avi_files.h"
#include "testing/loopback_server.h"
#include "testing/run_command.h"

namespace {

CommandResult RunCli(const std::vector<std::string>& args) {
  return RunCommand(RECTANGULOS_CLI, args);
}

// The lines of a JSON output, each checked to be a whole line: an object and its newline.
std::vector<std::string> WholeLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(lines.back().front(), '{') << lines.back();
    EXPECT_EQ(lines.back().back(), '}') << lines.back();
  }
  EXPECT_EQ(start, text.size()) << "a line cut short: " << text.substr(start);
  return lines;
}

// The values of key in lines, as written ("\"a.png\"", "3").
std::vector<std::string> ValuesOf(const std::vector<std::string>& lines, const std::string& key) {
  std::vector<std::string> values;
  const std::regex value("\"" + key + "\":(\"[^\"]*\"|[0-9]+)");
  for (const std::string& line : lines) {
    std::smatch found;
    if (std::regex_search(line, found, value)) values.push_back(found[1]);
  }
  return values;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteImage(const std::string& path, int shade) {
  std::ofstream(path, std::ios::binary)
      << JpegBytes(SolidFrame(cv::Size(64, 48), cv::Scalar(shade, 255 - shade, 90)));
}

TEST(RectangulosCliSources, ReadsAFolderOfImagesInNameOrderPassingOverAndCountingTheRest) {
  TemporaryDirectory dir;
  std::filesystem::create_directory(dir / "fotos");
  for (const char* name : {"foto10.jpg", "foto2.jpg", "foto1.jpg", "sin extensión"}) {
    WriteImage(dir / ("fotos/" + std::string(name)), 40);
  }
  std::ofstream(dir / "fotos/nota.jpg") << "no es una imagen\n";
  std::filesystem::create_directory(dir / "fotos/sub");
  std::filesystem::create_symlink(dir / "fotos/foto1.jpg", dir / "fotos/enlace.jpg");
  const CommandResult run = RunCli({"--json", dir / "l.jsonl", dir / "fotos"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = WholeLines(Read(dir / "l.jsonl"));
  EXPECT_EQ(ValuesOf(lines, "file"),
            (std::vector<std::string>{"\"foto1.jpg\"", "\"foto2.jpg\"", "\"foto10.jpg\"",
                                      "\"sin extensión\""}));
  EXPECT_EQ(ValuesOf(lines, "frame"), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_TRUE(std::regex_match(
      run.err, std::regex("4 fotogramas en [0-9,]+ s \\([0-9,]+ fotogramas/s\\); 3 archivos que "
                          "no son imágenes omitidos\n")))
      << run.err;
}

TEST(RectangulosCliSources, ReadsSeveralImagesInTheOrderGivenAndNamesEachAsGiven) {
  TemporaryDirectory dir;
  WriteImage(dir / "b.jpg", 10);
  WriteImage(dir / "a.jpg", 200);
  std::ofstream(dir / "c.txt") << "texto\n";
  const CommandResult run = RunCli({"--json", "-", dir / "b.jpg", dir / "c.txt", dir / "a.jpg"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      ValuesOf(WholeLines(run.out), "file"),
      (std::vector<std::string>{"\"" + (dir / "b.jpg") + "\"", "\"" + (dir / "a.jpg") + "\""}));
  EXPECT_NE(run.err.find("; 1 archivo que no es una imagen omitido\n"), std::string::npos)
      << run.err;
}

// A single image stays a video of one frame, its line as before; a folder or files holding no
// image end the run with why.
TEST(RectangulosCliSources, TellsWhenNoneOfTheImagesCanBeRead) {
  TemporaryDirectory dir;
  WriteImage(dir / "sola.jpg", 30);
  const CommandResult one = RunCli({"--json", "-", dir / "sola.jpg"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.rfind("{\"frame\":0,\"t\":0,\"quads\":", 0), 0u) << one.out;
  std::filesystem::create_directory(dir / "textos");
  std::ofstream(dir / "textos/a.txt") << "a\n";
  std::filesystem::create_directory(dir / "vacía");
  WriteJpegAvi(dir / "v.avi", {SolidFrame(cv::Size(32, 24), cv::Scalar(1, 2, 3))});
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{dir / "textos"},
       "La carpeta «" + (dir / "textos") +
           "» no tiene ninguna imagen que se pueda leer: 1 archivo que no es "
           "una imagen."},
      {{dir / "vacía"}, "La carpeta «" + (dir / "vacía") + "» no tiene ningún archivo."},
      {{dir / "v.avi", dir / "v.avi"},
       "Ninguna de las entradas es una imagen que se pueda leer: 2 archivos que no son "
       "imágenes."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--json", dir / "l.jsonl"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult run = RunCli(args);
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.err, "rectangulos-cli: " + c.message + "\n");
  }
}

class RectangulosCliStreams : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TemporaryDirectory;
    const CommandResult made =
        RunCommand("/usr/bin/ffmpeg",
                   {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=160x120:r=25", "-frames:v",
                    "50", "-c:v", "libx264", "-g", "10", "-bf", "0", *dir_ / "clip.mkv"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::ofstream(*dir_ / "a.jpg", std::ios::binary)
        << JpegBytes(SolidFrame(cv::Size(80, 60), cv::Scalar(20, 200, 90)));
  }
  static void TearDownTestSuite() { delete dir_; }
  static TemporaryDirectory* dir_;
};

TemporaryDirectory* RectangulosCliStreams::dir_ = nullptr;

TEST_F(RectangulosCliStreams, ReadsAnRtspStreamLiveWithTheFramesDroppedOnEachLine) {
  LoopbackServer server("rtsp_test_server.py", {*dir_ / "clip.mkv"});
  const CommandResult run =
      RunCli({"--max-fotogramas", "5", "--json", "-", server.Address("rtsp", "/video")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = WholeLines(run.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(ValuesOf(lines, "dropped").size(), 5u);
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_search(line, std::regex("^\\{\"frame\":[0-4],\"t\":[0-9.]+,\"dropped\":"
                                                   "[0-9]+,\"quads\":")))
        << line;
  }
}

// The server sends its frames and closes the connection, or goes silent: the run ends with the
// cause after the frames it could take, its JSON whole, status 1.
TEST_F(RectangulosCliStreams, EndsWithTheCauseWhenTheServerStopsMidStream) {
  const struct {
    const char* end;
    const char* cause;
  } cases[] = {
      {"close", "» se ha cortado: el servidor ha cerrado la conexión.\n"},
      {"stall", "» se ha detenido: no llega nada (se esperó 10 s).\n"},
  };
  for (const auto& c : cases) {
    LoopbackServer server("http_test_server.py", {"mjpeg", "20", c.end, *dir_ / "a.jpg"});
    const std::string url = server.Address("http", "/camara.mjpg");
    const CommandResult run =
        RunCli({"--json", *dir_ / "l.jsonl", "--salida", *dir_ / "s.avi", url});
    EXPECT_EQ(run.status, 1) << c.end;
    EXPECT_EQ(run.err, "rectangulos-cli: La transmisión «" + url + c.cause);
    const std::vector<std::string> lines = WholeLines(Read(*dir_ / "l.jsonl"));
    EXPECT_GE(lines.size(), 1u) << c.end;
    EXPECT_EQ(DecodeVideoFile(*dir_ / "s.avi").size(), lines.size()) << c.end;
  }
}

TEST_F(RectangulosCliStreams, EndsWithTheCauseWhenTheServerNeverAnswersOrRefuses) {
  LoopbackServer silent("http_test_server.py", {"silent"});
  RefusingPort refusing;
  const std::string never = silent.Address("rtsp", "/x");
  const std::string refused = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/x";
  const struct {
    std::string url;
    std::string message;
  } cases[] = {
      {never, "No se puede conectar con «" + never + "»: no responde (se esperó 10 s)."},
      {refused, "No se puede conectar con «" + refused + "»: el servidor rechaza la conexión."},
      {"rtsp://usuario:clave@127.0.0.1:" + std::to_string(refusing.port()) + "/x?pwd=secreto",
       "No se puede conectar con «rtsp://***@127.0.0.1:" + std::to_string(refusing.port()) +
           "/x?pwd=***»: el servidor rechaza la conexión."},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCli({"--json", *dir_ / "nada.jsonl", c.url});
    EXPECT_EQ(run.status, 1) << c.url;
    EXPECT_EQ(run.err, "rectangulos-cli: " + c.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(*dir_ / "nada.jsonl"));
  }
}

// An interrupt ends a run waiting for its server at once, as any other run: status 130, the
// frames written whole, never the wait's failure. SIGTERM, which a command started in the
// background keeps (unlike SIGINT).
TEST_F(RectangulosCliStreams, EndAtAnInterruptWhileTheyWaitForTheServer) {
  LoopbackServer silent("http_test_server.py", {"silent"});
  {
    RunningCommand run(RECTANGULOS_CLI,
                       {"--json", *dir_ / "n.jsonl", silent.Address("rtsp", "/x")});
    // Connecting: FFmpeg polls the socket between its checks for an interrupt.
    ASSERT_TRUE(run.WaitUntilBlockedIn(SYS_poll));
    run.Signal(SIGTERM);
    const CommandResult ended = run.Wait();
    EXPECT_EQ(ended.status, 130) << ended.err;
    EXPECT_EQ(ended.err, "");
  }
  LoopbackServer stalled("http_test_server.py", {"mjpeg", "3", "stall", *dir_ / "a.jpg"});
  RunningCommand run(RECTANGULOS_CLI,
                     {"--json", *dir_ / "s.jsonl", stalled.Address("http", "/camara.mjpg")});
  ASSERT_TRUE(stalled.WaitForLine("sent 3"));
  // Waiting for the frame the live reader has yet to get.
  ASSERT_TRUE(run.WaitUntilBlockedIn(SYS_futex));
  run.Signal(SIGTERM);
  const CommandResult ended = run.Wait();
  EXPECT_EQ(ended.status, 130) << ended.err;
  // Interrupted, not stalled, whether or not its first frame had been taken yet.
  EXPECT_EQ(ended.err.find("se ha detenido"), std::string::npos) << ended.err;
  WholeLines(Read(*dir_ / "s.jsonl"));
}

// A local file whose name looks like an address is opened as itself, and only as itself.
TEST_F(RectangulosCliStreams, ReadsAStreamOnlyWhenTheInputIsWrittenAsOne) {
  TemporaryDirectory dir;
  std::filesystem::create_directories(dir / "rtsp:");
  std::filesystem::copy_file(*dir_ / "a.jpg", dir / "rtsp:/a.jpg");
  const CommandResult run = RunCommand(
      "/bin/sh",
      {"-c", "cd \"$1\" && exec \"$2\" --json - rtsp:/a.jpg", "sh", dir.path(), RECTANGULOS_CLI});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(WholeLines(run.out).size(), 1u);
}

bool HasVideoNodes() {
  for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
    if (entry.path().filename().string().rfind("video", 0) == 0) return true;
  }
  return false;
}

TEST(RectangulosCliSources, ListsNoCameraAndTellsWhyTheCameraAskedForCannotBeUsed) {
  if (HasVideoNodes()) GTEST_SKIP() << "a camera";
  const CommandResult listed = RunCli({"--camaras"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "No hay ninguna cámara.\n");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--camara=/dev/video7"}, "No se puede usar «/dev/video7» como cámara: no existe."},
      {{"--camara=3", "--modo-camara", "1280x720@30"},
       "No se puede usar «/dev/video3» como cámara: no existe."},
      {{"--camara", "--modo-camara=1920x1080"}, "No se puede encontrar ninguna cámara."},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunCli(c.args);
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.err, std::string("rectangulos-cli: ") + c.message + "\n");
  }
}

}  // namespace
