// Runs the built command over 8K frames (7680 x 4320, the pixel limit) and holds its peak
// resident size to the README's bound in every mode with every video it can write, in a run
// over one file and in a batch run over two, with the cores of its affinity from one to
// sixteen (as many of them as the machine has): the decoder's frame threads, each with a
// picture of its own, must not grow with them, nor the files of a batch stand side by side.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/modes.h"
#include "testing/avi_files.h"
#include "testing/run_command.h"

using analysis::kModes;
using analysis::ModeRecord;

namespace {

constexpr long kBoundBytes = 1'200'000'000;

// AddressSanitizer's shadow memory and quarantine are no part of the program's own.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// The memory a run keeps grows over its first five 8K frames (the decoder's and the encoders'
// buffers, the heap's), so a run's peak is taken over six.
constexpr int kFramesToPeak = 6;

// MJPG frames (two unless asked) of flat grey with a white and a black rectangle: a small file of
// large frames.
std::string WriteEightKClip(const TemporaryDirectory& dir, const std::string& name,
                            int frames = 2) {
  const std::string path = dir / name;
  const CommandResult made = RunCommand(
      "/usr/bin/ffmpeg",
      {"-v", "error", "-f", "lavfi", "-i",
       "color=c=gray:s=7680x4320:r=25,drawbox=x=1000:y=800:w=3000:h=2000:color=white:t=fill,"
       "drawbox=x=5000:y=2500:w=1500:h=1000:color=black:t=fill",
       "-frames:v", std::to_string(frames), "-c:v", "mjpeg", "-q:v", "5", path});
  EXPECT_EQ(made.status, 0) << made.err;
  return path;
}

// Twenty H.264 frames as x264's fastest preset writes them (no B-frames, one reference), of
// the same picture as WriteEightKClip's with the white rectangle moving: more frames than the
// cores of any affinity tried, so that frame threads on every core would each hold one.
std::string WriteEightKH264Clip(const TemporaryDirectory& dir, const std::string& name) {
  const std::string path = dir / name;
  const CommandResult made = RunCommand(
      "/usr/bin/ffmpeg",
      {"-v", "error", "-f", "lavfi", "-i",
       "color=c=gray:s=7680x4320:r=25,drawbox=x=1000+t*400:y=800:w=3000:h=2000:color=white:t=fill,"
       "drawbox=x=5000:y=2500:w=1500:h=1000:color=black:t=fill",
       "-frames:v", "20", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
  EXPECT_EQ(made.status, 0) << made.err;
  return path;
}

// The CPUs this process may use, lowest first.
std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  return cpus;
}

// The affinities tried: the first 1, 2, 4, 8 and 16 CPUs this process may use, those of them
// it has, and all of them up to 16.
std::vector<int> CoreCounts() {
  std::vector<int> counts;
  const int allowed = static_cast<int>(AllowedCpus().size());
  for (const int cores : {1, 2, 4, 8, 16}) {
    if (cores <= allowed) counts.push_back(cores);
  }
  if (counts.back() < std::min(allowed, 16)) counts.push_back(std::min(allowed, 16));
  return counts;
}

// Runs the command with args on the first cores CPUs this process may use: the child inherits
// the affinity of the thread that starts it, given back at once.
CommandResult RunOnCores(int cores, const std::vector<std::string>& args) {
  cpu_set_t before, set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  const std::vector<int> cpus = AllowedCpus();
  for (int i = 0; i < cores; ++i) CPU_SET(cpus[i], &set);
  EXPECT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
  RunningCommand command(RECTANGULOS_CLI, args);
  EXPECT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  return command.Wait();
}

TEST(RectangulosCliMemory, StaysWithinTheBoundOnEightKFrames) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "under AddressSanitizer";
  TemporaryDirectory dir;
  const std::string clip = WriteEightKClip(dir, "8k.avi", kFramesToPeak);
  const std::string json = dir / "f.jsonl", annotated = dir / "a.avi", edges = dir / "b.avi";
  for (const ModeRecord& record : kModes) {
    SCOPED_TRACE(record.command_name);
    std::vector<std::string> args = {"--modo", record.command_name, "--salida", annotated};
    if (record.edge_image) args.insert(args.end(), {"--bordes", edges});
    args.insert(args.end(), {"--json", json, clip});
    const CommandResult result = RunCommand(RECTANGULOS_CLI, args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_LE(result.peak_resident_bytes, kBoundBytes);
  }
}

TEST(RectangulosCliMemory, StaysWithinTheBoundOnEightKFramesOnAnyNumberOfCores) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "under AddressSanitizer";
  TemporaryDirectory dir;
  const std::string clip = WriteEightKH264Clip(dir, "8k.mkv");
  const std::string json = dir / "f.jsonl", annotated = dir / "a.avi", edges = dir / "b.avi";
  // Every mode with its videos, and without, where the decoder is given the room they leave;
  // each to its peak, the decoder's threads filled as for any.
  const std::vector<std::vector<std::string>> runs = {
      {"--modo", "contornos", "--salida", annotated},
      {"--modo", "hough", "--salida", annotated, "--bordes", edges},
      {"--modo", "hough-prob", "--salida", annotated, "--bordes", edges},
      {"--modo", "hough-multiescala", "--salida", annotated, "--bordes", edges},
      {"--modo", "contornos"},
      {"--modo", "hough"},
  };
  for (const int cores : CoreCounts()) {
    for (std::vector<std::string> args : runs) {
      testing::Message run;
      for (const std::string& arg : args) run << arg << " ";
      SCOPED_TRACE(run << "on " << cores);
      args.insert(args.end(),
                  {"--max-fotogramas", std::to_string(kFramesToPeak), "--json", json, clip});
      const CommandResult result = RunOnCores(cores, args);
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_LE(result.peak_resident_bytes, kBoundBytes);
    }
  }
}

TEST(RectangulosCliMemory, StaysWithinTheBoundOverTwoEightKFilesOnAnyNumberOfCores) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "under AddressSanitizer";
  TemporaryDirectory dir;
  // With both videos, the files one after the other; without, side by side, where frame threads
  // on every core would each hold a picture of each file.
  const struct {
    std::vector<std::string> files;
    std::vector<std::string> args;
    int outputs;  // in the directory: each file's JSON and record, and videos
  } runs[] = {
      {{WriteEightKClip(dir, "uno.avi"), WriteEightKClip(dir, "dos.avi")},
       {"--modo", "hough-prob", "--videos"},
       8},
      {{WriteEightKH264Clip(dir, "uno.mkv"), WriteEightKH264Clip(dir, "dos.mkv")},
       {"--modo", "hough-prob", "--max-fotogramas", "3"},
       4},
  };
  for (const int cores : CoreCounts()) {
    for (const auto& run : runs) {
      testing::Message trace;
      for (const std::string& arg : run.args) trace << arg << " ";
      SCOPED_TRACE(trace << run.files[0] << " on " << cores);
      const std::string out = dir / "salidas";
      std::filesystem::remove_all(out);
      std::vector<std::string> args = run.args;
      args.insert(args.end(), {"--directorio", out, run.files[0], run.files[1]});
      const CommandResult result = RunOnCores(cores, args);
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_LE(result.peak_resident_bytes, kBoundBytes);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), run.outputs);
    }
  }
}

TEST(RectangulosCliMemory, StaysWithinTheBoundOverTwoEightKFilesInABatchRun) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "under AddressSanitizer";
  TemporaryDirectory dir;
  const std::string first = WriteEightKClip(dir, "uno.avi");
  const std::string second = WriteEightKClip(dir, "dos.avi");
  const CommandResult result = RunCommand(
      RECTANGULOS_CLI,
      {"--modo", "hough-prob", "--videos", "--directorio", dir / "salidas", first, second});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_LE(result.peak_resident_bytes, kBoundBytes);
  // Each input's JSON, record and two videos.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "salidas"), {}), 8);
}

}  // namespace
