// The command's tracks and crops (--seguimiento, --recortes) on a generated clip of printed sheets
// whose true corners are known (testing/sheet_clips.h): the lines hold, byte for byte, what the
// library's tracker makes of the same frames; each sheet keeps one id; each stable track leaves
// one crop, the library's own pixels; the same in a run of one frame at a time over a directory,
// which skips the input on a rerun only while its crops are all there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/names/output_names.h"
#include "cli/outputs/json_lines.h"
#include "cli/program/cli_options.h"
#include "cli/program/run_settings_of.h"
#include "rectangulos/analysis.h"
#include "rectangulos/tracking.h"
#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/run_command.h"
#include "testing/sheet_clips.h"
#include "testing/track_scores.h"

using rectangulos::FrameAnalysis;
using rectangulos::TrackCrop;
using rectangulos::TrackedFrame;
using rectangulos::Tracker;
using rectangulos::TrackerSettings;

namespace {

constexpr int kFps = 30;

// The clip, its frames (an uncompressed AVI keeps them exactly) and what the library's tracker
// makes of them: each frame's JSON line with tracks, the crops and the scores against the truth.
struct Clip {
  TemporaryDirectory folder;
  std::string path = folder / "hojas.avi";
  std::string lines;
  std::vector<TrackCrop> crops;
  std::set<std::int64_t> stable;
  TrackScores scores;
};

const Clip& TheClip() {
  static const Clip* const clip = [] {
    auto* made = new Clip;
    const SheetClip sheets(SmallSheetScene("orden"));
    std::vector<cv::Mat> frames;
    TrackerSettings settings;
    settings.best_crops = true;
    Tracker tracker(settings);
    TrackScorer scorer;
    for (int i = 0; i < sheets.scene().frames; ++i) {
      const SheetFrame frame = sheets.Frame(i);
      frames.push_back(frame.image);
      const FrameAnalysis found = rectangulos::Analyse(
          frame.image,
          {rectangulos::AnalysisMode::kContours, rectangulos::kDefaultThreshold, false});
      const TrackedFrame tracked =
          tracker.Update(found, static_cast<double>(i) / kFps, frame.image);
      made->lines += DetectionsJsonLine(i, static_cast<double>(i) / kFps, found, "", &tracked);
      scorer.Add(frame.sheets, found.quads, tracked.tracks);
      made->crops.insert(made->crops.end(), tracked.crops.begin(), tracked.crops.end());
      for (const rectangulos::Track& t : tracked.tracks) {
        if (t.state == rectangulos::TrackState::kStable) made->stable.insert(t.id);
      }
    }
    const TrackedFrame last = tracker.Finish();
    made->crops.insert(made->crops.end(), last.crops.begin(), last.crops.end());
    made->scores = scorer.scores();
    WriteUncompressedAvi(made->path, frames, true, kFps);
    return made;
  }();
  return *clip;
}

CommandResult RunCli(const std::vector<std::string>& args) {
  return RunCommand(RECTANGULOS_CLI, args);
}

// The names the outputs of input get under the command line args (with --directorio).
OutputNames NamesUnder(const std::vector<std::string>& args, const std::string& input) {
  std::string error;
  std::vector<std::string> all = args;
  all.insert(all.end(), {"--directorio", "d", input});
  return OutputNamesFor(input, RunSettingsOf(*ParseCliOptions(all, error)));
}

// Each crop of the library's tracker is in folder, named after input, with its very pixels;
// and nothing else is there.
void ExpectCrops(const std::string& folder, const OutputNames& names) {
  const Clip& clip = TheClip();
  std::set<std::int64_t> cropped;
  for (const TrackCrop& crop : clip.crops) {
    SCOPED_TRACE(crop.id);
    cropped.insert(crop.id);
    const std::string png = ReadFile(folder + "/" + CropName(names, crop.id));
    const cv::Mat image =
        cv::imdecode(std::vector<uchar>(png.begin(), png.end()), cv::IMREAD_COLOR);
    ASSERT_EQ(image.size(), crop.image.size());
    EXPECT_EQ(cv::norm(image, crop.image, cv::NORM_INF), 0);
  }
  EXPECT_EQ(cropped, clip.stable) << "one crop for each track that became stable";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    ++files;
  }
  EXPECT_EQ(files, static_cast<int>(clip.crops.size()));
}

// The premise: a clip whose sheets the library follows with one id each.
TEST(RectangulosCliTracking, TheClipsSheetsKeepOneIdEachInTheLibrary) {
  const TrackScores& s = TheClip().scores;
  EXPECT_EQ(s.objects, 2);
  EXPECT_EQ(s.switches, 0);
  EXPECT_EQ(s.fragments, 0);
  EXPECT_GE(s.TrackCoverage(), 0.9);
  // The two sheets and the frame's own outline, which the contours mode finds in every frame.
  EXPECT_EQ(TheClip().stable.size(), 3u);
}

// The premise: each sheet's crop is cut from where the sheet truly is, in its own proportions.
TEST(RectangulosCliTracking, TheClipsSheetsCropsHaveTheirProportions) {
  const SheetClip sheets(SmallSheetScene("orden"));
  int cut = 0;
  for (const TrackCrop& crop : TheClip().crops) {
    std::vector<cv::Point2d> corners(crop.corners.begin(), crop.corners.end());
    for (const TrueSheet& truth : sheets.Truth(static_cast<int>(crop.frame))) {
      if (MeanCornerDistance(corners, {truth.corners.begin(), truth.corners.end()}) > 3) continue;
      const cv::Size2d size = sheets.scene().sheets[truth.id - 1].size;
      EXPECT_NEAR(static_cast<double>(crop.image.cols) / crop.image.rows, size.width / size.height,
                  0.05 * size.width / size.height)
          << crop.id;
      ++cut;
    }
  }
  EXPECT_EQ(cut, 2) << "one crop of each sheet";
}

TEST(RectangulosCliTracking, WritesTheLibrarysTracksAndCropsOfEachStableTrack) {
  const Clip& clip = TheClip();
  TemporaryDirectory out;
  const std::vector<std::string> args = {"--seguimiento", "--recortes", out / "recortes"};
  std::vector<std::string> command = args;
  command.insert(command.end(), {"--json", out / "hojas.jsonl", clip.path});
  const CommandResult run = RunCli(command);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(out / "hojas.jsonl"), clip.lines);
  ExpectCrops(out / "recortes", NamesUnder(args, clip.path));
}

// Without the option the lines are those of a run without the tracker, which only adds its
// fields; with it, a run of one frame at a time on one thread writes the same bytes as one of
// many frames in flight on several.
TEST(RectangulosCliTracking, AddsItsFieldsOnlyWhenAskedAndTheSameWhateverTheThreads) {
  const Clip& clip = TheClip();
  TemporaryDirectory out;
  ASSERT_EQ(RunCli({"--json", out / "sin.jsonl", clip.path}).status, 0);
  std::string without;
  std::istringstream lines(clip.lines);
  for (std::string line; std::getline(lines, line);) {
    without += line.substr(0, line.find(",\"tracks\":")) + "}\n";
  }
  EXPECT_EQ(ReadFile(out / "sin.jsonl"), without);
  const CommandResult batch =
      RunCli({"--seguimiento", "--trabajos", "1", "--directorio", out / "d", clip.path});
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(ReadFile(out / "d/" + NamesUnder({"--seguimiento"}, clip.path).json), clip.lines);
}

// A run over a directory publishes the crops with the input's other outputs, its record naming
// them: a rerun, --pendientes and --informe take the input as done only while every crop is
// there, and a run without --recortes takes it as done all the same.
TEST(RectangulosCliTracking, TakesAnInputAsDoneOnlyWithAllItsCrops) {
  const Clip& clip = TheClip();
  TemporaryDirectory out;
  const std::vector<std::string> args = {"--recortes", out / "recortes"};
  const OutputNames names = NamesUnder(args, clip.path);
  auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> command = args;
    command.insert(command.end(), extra.begin(), extra.end());
    command.insert(command.end(), {"--directorio", out / "d", clip.path});
    return RunCli(command);
  };
  ASSERT_EQ(run({}).status, 0);
  ExpectCrops(out / "recortes", names);
  const std::string record = ReadFile(out / "d/" + names.record);
  std::string ids;
  for (const TrackCrop& crop : clip.crops) ids += " " + std::to_string(crop.id);
  EXPECT_NE(record.find("\nrecortes:" + ids + "\n"), std::string::npos) << record;
  EXPECT_EQ(run({"--pendientes"}).out, "");
  EXPECT_NE(run({}).err.find("ya estaba hecho"), std::string::npos);
  const std::string lost = out / "recortes/" + CropName(names, clip.crops.back().id);
  ASSERT_EQ(std::remove(lost.c_str()), 0);
  EXPECT_EQ(run({"--pendientes"}).out, clip.path + "\n");
  const CommandResult report = run({"--informe"});
  EXPECT_EQ(report.status, 1);
  EXPECT_NE(report.out.find("0 de 1 archivos hechos, 0 fallidos, 1 pendiente"), std::string::npos)
      << report.out;
  // Without --recortes the lines and the record are all a run needs.
  EXPECT_EQ(RunCli({"--pendientes", "--directorio", out / "d", clip.path}).out, "");
  ASSERT_EQ(run({}).status, 0);
  ExpectCrops(out / "recortes", names);
  EXPECT_EQ(run({"--pendientes"}).out, "");
}

TEST(RectangulosCliTracking, RefusesCropsInTheModesThatFindNoRectangles) {
  for (const char* mode : {"hough", "hough-prob", "hough-multiescala"}) {
    TemporaryDirectory out;
    const CommandResult run =
        RunCli({"--modo", mode, "--recortes", out / "r", "--json", "-", TheClip().path});
    EXPECT_EQ(run.status, 2) << mode;
    EXPECT_NE(run.err.find("--recortes solo vale en el modo contornos"), std::string::npos)
        << run.err;
    struct stat info;
    EXPECT_NE(stat((out / "r").c_str(), &info), 0) << "nothing made";
  }
}

}  // namespace
