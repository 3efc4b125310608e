// Runs the built command over 8K frames (7680 x 4320, the pixel limit) and holds its peak
// resident size to the README's bound in every mode with every video it can write, in a run
// over one file and in a batch run over two.
#include <gtest/gtest.h>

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

// Two MJPG frames of flat grey with a white and a black rectangle: a small file of large frames.
std::string WriteEightKClip(const TemporaryDirectory& dir, const std::string& name) {
  const std::string path = dir / name;
  const CommandResult made = RunCommand(
      "/usr/bin/ffmpeg",
      {"-v", "error", "-f", "lavfi", "-i",
       "color=c=gray:s=7680x4320:r=25,drawbox=x=1000:y=800:w=3000:h=2000:color=white:t=fill,"
       "drawbox=x=5000:y=2500:w=1500:h=1000:color=black:t=fill",
       "-frames:v", "2", "-c:v", "mjpeg", "-q:v", "5", path});
  EXPECT_EQ(made.status, 0) << made.err;
  return path;
}

TEST(RectangulosCliMemory, StaysWithinTheBoundOnEightKFrames) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "under AddressSanitizer";
  TemporaryDirectory dir;
  const std::string clip = WriteEightKClip(dir, "8k.avi");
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
