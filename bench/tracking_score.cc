// The tracker scored on clips whose truth is known (testing/sheet_clips.h): each clip is made,
// written as an MJPG AVI beside its truth as JSON, read back through the program's video reader
// as the command reads files, analysed in the contours mode, tracked with the default settings
// (once without the frame, so without sub-pixel corners, and once with it), and scored against
// its truth (testing/track_scores.h). Prints a Markdown table: the raw findings against each
// way of tracking, clip by clip and over all.
// Usage: tracking-score [--seed N] [--output DIR]   (without --output, a temporary folder)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "rectangulos/analysis.h"
#include "rectangulos/tracking.h"
#include "testing/avi_files.h"
#include "testing/sheet_clips.h"
#include "testing/track_scores.h"
#include "video/file_source.h"

using rectangulos::FrameAnalysis;
using rectangulos::Tracker;

namespace {

struct Options {
  std::uint64_t seed = 1;
  std::string output;
};

// The clip's frames as an MJPG AVI at its rate, and its truth, in folder.
std::string WriteClip(const SheetClip& clip, const std::string& folder) {
  const SheetScene& scene = clip.scene();
  std::vector<std::string> jpegs;
  for (int i = 0; i < scene.frames; ++i) jpegs.push_back(JpegBytes(clip.Frame(i).image));
  const std::string video = folder + "/" + scene.name + ".avi";
  WriteCodedAvi(video, scene.size, "MJPG", jpegs, static_cast<int>(scene.fps));
  std::ofstream(folder + "/" + scene.name + ".json") << TruthJson(clip);
  return video;
}

// Scores of the raw findings and of each way of tracking, for one clip.
struct ClipScores {
  TrackScores without_frame, with_frame;
};

ClipScores ScoreClip(const SheetClip& clip, const std::string& video) {
  const std::unique_ptr<FrameSource> source = OpenVideoFile(video).source;
  if (!source) throw std::runtime_error("cannot read " + video);
  Tracker plain, refined;
  TrackScorer plain_scores, refined_scores;
  cv::Mat frame;
  for (int i = 0; source->NextFrame(frame) == FrameRead::kFrame; ++i) {
    const FrameAnalysis found = rectangulos::Analyse(
        frame, {rectangulos::AnalysisMode::kContours, rectangulos::kDefaultThreshold, false});
    const double seconds = source->FrameTime();
    const std::vector<TrueSheet> truth = clip.Truth(i);
    plain_scores.Add(truth, found.quads, plain.Update(found, seconds).tracks);
    refined_scores.Add(truth, found.quads, refined.Update(found, seconds, frame).tracks);
  }
  return {plain_scores.scores(), refined_scores.scores()};
}

void PrintRow(const std::string& clip, const char* what, const TrackScores& s, bool raw) {
  const auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return std::string(text);
  };
  std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", clip.c_str(), what,
              raw ? "" : (std::to_string(s.switches) + " / " + std::to_string(s.fragments)).c_str(),
              number(raw ? s.RawCoverage() : s.TrackCoverage()).c_str(),
              number(raw ? s.RawError() : s.TrackError()).c_str(),
              raw ? "" : number(s.TrackErrorWhereRaw()).c_str(),
              (raw ? s.raw_jitter_pairs : s.track_jitter_pairs) == 0
                  ? ""
                  : number(raw ? s.RawJitter() : s.TrackJitter()).c_str());
}

void PrintScores(const std::string& clip, const ClipScores& s) {
  PrintRow(clip, "raw", s.with_frame, true);
  PrintRow(clip, "tracked, without the frame", s.without_frame, false);
  PrintRow(clip, "tracked, corners refined", s.with_frame, false);
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--seed") {
      options.seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (name == "--output") {
      options.output = argv[i + 1];
    } else {
      throw std::runtime_error("usage: tracking-score [--seed N] [--output DIR]");
    }
  }
  if (argc % 2 == 0) throw std::runtime_error("usage: tracking-score [--seed N] [--output DIR]");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ReadOptions(argc, argv);
    std::optional<TemporaryDirectory> temporary;
    std::string folder = options.output;
    if (folder.empty()) folder = temporary.emplace().path();
    std::filesystem::create_directories(folder);
    std::printf(
        "| clip | | switches / fragments | coverage | corner error px | where raw found px | "
        "jitter px (still) |\n|---|---|---|---|---|---|---|\n");
    ClipScores total;
    for (const SheetScene& scene : ScoredScenes(options.seed)) {
      const SheetClip clip(scene);
      const ClipScores scores = ScoreClip(clip, WriteClip(clip, folder));
      PrintScores(scene.name, scores);
      total.without_frame += scores.without_frame;
      total.with_frame += scores.with_frame;
    }
    PrintScores("all", total);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tracking-score: %s\n", e.what());
    return 1;
  }
}
