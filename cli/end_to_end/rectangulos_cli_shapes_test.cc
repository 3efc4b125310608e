// Runs the built command over pictures of extreme shapes: strips one pixel past each mode's
// limits (docs/command.md, "Memory") are refused before they are analysed, with status 1, the
// reason, and no output but what a failed run leaves; strips within them are analysed; and an
// interrupt ends a run while a frame that takes long is being analysed.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/run_command.h"

namespace {

namespace fs = std::filesystem;

// AddressSanitizer's shadow memory is no part of the program's own.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// A picture of size, grey: flat, or binary noise, which is dense with edges.
std::string WritePicture(const TemporaryDirectory& dir, cv::Size size, bool noise = false) {
  const std::string path = dir / (std::to_string(size.width) + "x" + std::to_string(size.height) +
                                  (noise ? "-ruido" : "") + ".png");
  cv::Mat picture(size, CV_8UC1, cv::Scalar(128));
  if (noise) {
    cv::randu(picture, 0, 2);
    picture *= 255;
  }
  EXPECT_TRUE(cv::imwrite(path, picture)) << path;
  return path;
}

// The files in dir but the inputs.
std::vector<std::string> OutputsIn(const TemporaryDirectory& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.path().extension() != ".png") names.push_back(entry.path().filename());
  }
  return names;
}

// A strip one pixel past its mode's limit, and the end of the refusal.
struct PastTheLimit {
  const char* mode;
  cv::Size size;
  const char* cause;
};

const char* const kMemory = "necesitaría 1001 MB de memoria, y el máximo es 1000 MB.";
const char* const kTime = "podría llevar hasta 201 s de cálculo, y el máximo es 200 s.";
// The probabilistic and the contours modes take every strip FFmpeg's image decoders take.
const PastTheLimit kPastTheLimits[] = {
    {"hough", {451119, 1}, kMemory},           {"hough", {2, 342066}, kMemory},
    {"hough-multiescala", {504371, 1}, kTime}, {"hough-multiescala", {1, 504371}, kTime},
    {"hough-multiescala", {356607, 2}, kTime},
};

std::string Refusal(const PastTheLimit& strip) {
  return "El fotograma 0 (" + std::to_string(strip.size.width) + " x " +
         std::to_string(strip.size.height) +
         ") tiene una forma que este modo no puede analizar: " + strip.cause;
}

TEST(RectangulosCliShapes, RefusesAStripPastItsModesLimitsBeforeAnalysingIt) {
  for (const PastTheLimit& strip : kPastTheLimits) {
    SCOPED_TRACE(testing::Message() << strip.mode << " " << strip.size);
    TemporaryDirectory dir;
    const std::string picture = WritePicture(dir, strip.size);
    const CommandResult run =
        RunCommand(RECTANGULOS_CLI, {"--modo", strip.mode, "--json", dir / "f.jsonl", "--salida",
                                     dir / "a.avi", "--bordes", dir / "b.avi", picture});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "rectangulos-cli: " + Refusal(strip) + "\n");
    // The JSON file holds the frames before it, none; the videos that got no frame are gone.
    EXPECT_EQ(OutputsIn(dir), std::vector<std::string>{"f.jsonl"});
    EXPECT_EQ(fs::file_size(dir / "f.jsonl"), 0u);
    // Nothing of the gigabytes or minutes it would have taken.
    if (!kUnderAddressSanitizer) {
      EXPECT_LT(run.peak_resident_bytes, 500'000'000);
    }
  }
}

TEST(RectangulosCliShapes, LeavesOnlyTheReasonOfAStripPastItsModesLimitsInABatchRun) {
  for (const PastTheLimit& strip : kPastTheLimits) {
    SCOPED_TRACE(testing::Message() << strip.mode << " " << strip.size);
    TemporaryDirectory dir;
    const std::string picture = WritePicture(dir, strip.size);
    const std::string out = dir / "salidas";
    const CommandResult run = RunCommand(
        RECTANGULOS_CLI, {"--modo", strip.mode, "--videos", "--directorio", out, picture});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("«" + picture + "»: " + Refusal(strip) + "\n"), std::string::npos)
        << run.err;
    const std::vector<std::string> left = OutputsIn(dir);
    ASSERT_EQ(left.size(), 2u);  // the folder and the reason
    const fs::path reason = out + "/" + (left[0] == "salidas" ? left[1] : left[0]);
    EXPECT_EQ(reason.extension(), ".fallo");
    EXPECT_EQ(ReadFile(reason), Refusal(strip) + "\n");
  }
}

TEST(RectangulosCliShapes, AnalysesStripsWithinTheLimitsInEveryMode) {
  TemporaryDirectory dir;
  const struct {
    const char* mode;
    cv::Size size;
    bool noise;
  } strips[] = {
      {"contornos", {100000, 2}, true},          {"hough", {1, 100000}, true},
      {"hough-prob", {100000, 1}, true},         {"hough-multiescala", {100000, 2}, true},
      {"hough-multiescala", {504370, 1}, false}, {"hough-multiescala", {356606, 2}, false},
  };
  for (const auto& strip : strips) {
    SCOPED_TRACE(testing::Message() << strip.mode << " " << strip.size);
    const std::string json = dir / "f.jsonl";
    const CommandResult run = RunCommand(
        RECTANGULOS_CLI,
        {"--modo", strip.mode, "--json", json, WritePicture(dir, strip.size, strip.noise)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(json).rfind("{\"frame\":0,\"t\":0,", 0), 0u);
  }
}

TEST(RectangulosCliShapes, EndsAtAnInterruptWhileAFrameTakesLongToAnalyse) {
  // Some 40 s of one core's votes in the multi-scale mode, within its limits: once the command
  // has used two seconds, it is casting them.
  TemporaryDirectory dir;
  const std::string json = dir / "f.jsonl";
  RunningCommand run(RECTANGULOS_CLI, {"--modo", "hough-multiescala", "--json", json,
                                       WritePicture(dir, {400000, 1}, true)});
  ASSERT_TRUE(run.WaitUntilBusyFor(2));
  run.Signal(SIGINT);
  const CommandResult ended = run.Wait();
  EXPECT_EQ(ended.status, 130);
  EXPECT_EQ(ended.err.rfind("Interrumpido: 0 fotogramas en ", 0), 0u) << ended.err;
  EXPECT_EQ(fs::file_size(json), 0u);
  // The votes stopped with the interrupt, rather than running to the end of the frame.
  EXPECT_LT(ended.processor_seconds, 10) << "the frame was analysed to its end";
}

}  // namespace
