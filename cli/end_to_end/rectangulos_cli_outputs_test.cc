// Runs the built command where its outputs fail under it or it is stopped: a reader that goes
// away, a signal while a write waits on a reader that stopped reading, a full disk (a file size
// limit set by prlimit). Holds it to its exit status and message, and to outputs that end at
// the same whole frame: JSON lines that all parse, videos that open with as many frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <opencv2/core/persistence.hpp>

#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/run_command.h"
#include "video/capture_source.h"

namespace {

constexpr int kClipFrames = 60;

std::string WriteClip(const TemporaryDirectory& dir) {
  const std::string path = dir / "clip.avi";
  WriteUncompressedAvi(path, MovingRectangleFrames(kClipFrames), true);
  return path;
}

// The lines of text that end in a newline; rest gets what follows the last.
std::vector<std::string> CompleteLines(const std::string& text, std::string& rest) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  rest = text.substr(start);
  return lines;
}

bool IsJsonOfFrame(const std::string& line, int frame) {
  try {
    const cv::FileStorage parsed(
        line, cv::FileStorage::READ | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_JSON);
    return static_cast<int>(parsed["frame"]) == frame;
  } catch (const cv::Exception&) {
    return false;
  }
}

void ExpectJsonOfFrames(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(IsJsonOfFrame(lines[i], i)) << lines[i].substr(0, 100);
  }
}

// A video that opens, declares frames frames and decodes as many.
void ExpectVideoOfFrames(const std::string& path, size_t frames) {
  const std::unique_ptr<FrameSource> video = OpenVideoFile(path).source;
  ASSERT_TRUE(video) << path;
  EXPECT_EQ(video->FrameCount(), static_cast<int>(frames));
  EXPECT_EQ(DecodeVideoFile(path).size(), frames);
}

// A pipe of one page, the least Linux gives, which the command's JSON fills within a frame.
class SmallPipe {
 public:
  SmallPipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    read_end_ = ends[0];
    write_end_ = ends[1];
    fcntl(write_end_, F_SETPIPE_SZ, 4096);
  }
  ~SmallPipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  int write_end() const { return write_end_; }
  void CloseWriteEnd() { Close(write_end_); }
  void CloseReadEnd() { Close(read_end_); }

  // Reads up to and including the first newline, and maybe a little after.
  std::string ReadFirstLine() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; text.find('\n') == std::string::npos &&
                    (n = read(read_end_, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, n);
    }
    return text;
  }
  // What the pipe holds now, left in it (copied out through another pipe by tee).
  std::string Peek() {
    SmallPipe copy;
    const ssize_t n = tee(read_end_, copy.write_end_, 1 << 16, SPLICE_F_NONBLOCK);
    copy.CloseWriteEnd();
    return n > 0 ? copy.ReadToEnd() : "";
  }
  std::string ReadToEnd() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(read_end_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  }

 private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int read_end_ = -1;
  int write_end_ = -1;
};

TEST(RectangulosCli, EndsAtAWholeFrameWhenItsReaderGoesOrASignalComesWhileAWriteWaits) {
  const struct {
    const char* name;
    int signal;  // 0: the reader closes the pipe instead
    int status;
  } cases[] = {{"reader gone", 0, 1},
               {"SIGINT", SIGINT, 130},
               {"SIGTERM", SIGTERM, 130},
               {"SIGHUP", SIGHUP, 130}};
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir), video = dir / "cuadrados.avi";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallPipe pipe;
    RunningCommand command(
        RECTANGULOS_CLI,
        {"--modo", "hough", "--umbral", "1", "--json", "-", "--salida", video, clip}, false,
        pipe.write_end());
    pipe.CloseWriteEnd();
    const std::string read = pipe.ReadFirstLine();
    ASSERT_TRUE(command.WaitUntilBlockedWriting(STDOUT_FILENO));
    const std::string in_pipe = pipe.Peek();
    if (c.signal) {
      command.Signal(c.signal);
    } else {
      pipe.CloseReadEnd();
    }
    const CommandResult run = command.Wait();
    // Nothing more is written once the write that waited is given up.
    if (c.signal) {
      EXPECT_EQ(pipe.ReadToEnd(), in_pipe);
    }
    std::string rest;
    const std::vector<std::string> lines = CompleteLines(read + in_pipe, rest);
    EXPECT_EQ(run.status, c.status);
    const std::string expected_err =
        c.signal ? "Interrumpido: " + std::to_string(lines.size()) +
                       (lines.size() == 1 ? " fotograma en " : " fotogramas en ")
                 : "rectangulos-cli: No se puede escribir en la salida estándar.\n";
    EXPECT_EQ(run.err.substr(0, expected_err.size()), expected_err) << run.err;
    ASSERT_GE(lines.size(), 1u);
    EXPECT_LT(lines.size(), static_cast<size_t>(kClipFrames));
    ExpectJsonOfFrames(lines);
    ExpectVideoOfFrames(video, lines.size());
  }
}

TEST(RectangulosCli, KeepsOnlyWholeFramesWhenTheDiskFills) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir), video = dir / "cuadrados.avi",
                    json = dir / "lineas.jsonl";
  const struct {
    const char* name;
    long file_size_limit;
    std::vector<std::string> options;
    std::string full;  // the output that fills up
    bool some_frames;
  } cases[] = {
      {"video, after some frames", 100000, {"--json", "-", "--salida", video}, video, true},
      {"video, no room for one frame", 4096, {"--json", "-", "--salida", video}, video, false},
      {"JSON, in the middle of a line",
       20000,
       {"--modo", "hough", "--umbral", "1", "--json", json},
       json,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--fsize=" + std::to_string(c.file_size_limit),
                                     RECTANGULOS_CLI};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(clip);
    const CommandResult run = RunCommand("/usr/bin/prlimit", args);
    EXPECT_EQ(run.status, 1);
    // The file size limit stands for a full disk; the system tells it apart.
    EXPECT_EQ(run.err, "rectangulos-cli: No se puede escribir el archivo «" + c.full +
                           "»: pasaría del tamaño máximo de archivo permitido.\n");
    const bool to_file = c.full == json;
    std::string rest;
    const std::vector<std::string> lines = CompleteLines(to_file ? ReadFile(json) : run.out, rest);
    EXPECT_EQ(rest, "");
    EXPECT_EQ(lines.empty(), !c.some_frames);
    EXPECT_LT(lines.size(), static_cast<size_t>(kClipFrames));
    ExpectJsonOfFrames(lines);
    if (to_file) continue;
    if (c.some_frames) {
      ExpectVideoOfFrames(video, lines.size());
    } else {
      EXPECT_FALSE(std::filesystem::exists(video));
    }
    std::filesystem::remove(video);
  }
}

}  // namespace
