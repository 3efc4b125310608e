// Runs the built command with a region, filters and the panel's settings file: within a region it
// finds what the legacy calls find in the frame cut to it, moved by the region's corner; with
// filters, what passes them, and each line says which ran; a settings file is taken where it is
// given, and one that cannot be taken stops the command before it writes anything; in a batch,
// other settings are other work.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>

#include "analysis/modes.h"
#include "analysis/tuned_analysis.h"
#include "cli/names/output_names.h"
#include "cli/outputs/json_lines.h"
#include "rectangulos/filters.h"
#include "settings/settings_file.h"
#include "settings/shared_settings.h"
#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/legacy_analysis.h"
#include "testing/run_command.h"

using analysis::kModes;
using analysis::ModeRecord;
using analysis::ResultKind;
using rectangulos::AnalysisMode;
using rectangulos::DetectionFilters;
using rectangulos::FrameAnalysis;
using rectangulos::Range;

namespace {

constexpr int kRate = 10;

CommandResult RunCli(const std::vector<std::string>& args) {
  return RunCommand(RECTANGULOS_CLI, args);
}

std::string WriteClip(const TemporaryDirectory& dir, int frames = 3) {
  const std::string path = dir / "clip.avi";
  WriteUncompressedAvi(path, MovingRectangleFrames(frames), true, kRate);
  return path;
}

// The legacy analysis of frame cut to region (inside it), in the frame's coordinates: the
// definition a region is held to, as analysis/frame_region_test.cc has it.
FrameAnalysis LegacyInRegion(const cv::Mat& frame, const cv::Rect& region, AnalysisMode mode,
                             int slider) {
  const cv::Mat crop = frame(region).clone();
  FrameAnalysis found;
  found.mode = mode;
  const int x0 = region.x, y0 = region.y;
  switch (analysis::RecordOf(mode).result) {
    case ResultKind::kQuadrilaterals:
      found.quads = legacy::FindQuadrilaterals(crop);
      for (cv::Point& p : found.quads) p += cv::Point(x0, y0);
      break;
    case ResultKind::kSegments:
      found.segments = legacy::FindSegments(legacy::DetectEdges(crop), slider);
      for (cv::Vec4i& s : found.segments) s += cv::Vec4i(x0, y0, x0, y0);
      break;
    case ResultKind::kLines:
      found.lines = legacy::FindLines(legacy::DetectEdges(crop), mode, slider);
      for (cv::Vec2f& line : found.lines) {
        const double theta = line[1];
        line[0] = static_cast<float>(double{line[0]} + x0 * std::cos(theta) + y0 * std::sin(theta));
      }
      break;
  }
  return found;
}

// The lines a run over clip of mode at slider within region, filtered, must write.
std::string ExpectedLines(const std::string& clip, AnalysisMode mode, int slider,
                          const cv::Rect& region, const DetectionFilters& filters) {
  std::string lines;
  long number = 0;
  for (const cv::Mat& frame : DecodeVideoFile(clip)) {
    const FrameAnalysis found =
        rectangulos::FilterDetections(LegacyInRegion(frame, region, mode, slider), filters);
    const std::string ran = rectangulos::AnyFilter(filters) ? FiltersJson(filters) : "";
    lines += DetectionsJsonLine(number, static_cast<double>(number) / kRate, found, ran);
    ++number;
  }
  return lines;
}

std::vector<std::string> Args(const ModeRecord& record, int slider, std::vector<std::string> more) {
  std::vector<std::string> args = {"--modo", record.command_name, "--umbral",
                                   std::to_string(slider)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(RectangulosCliTuning, WithinARegionFindsWhatTheLegacyCallsFindInTheCropMovedByItsCorner) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const cv::Rect region(40, 30, 230, 190);
  for (const ModeRecord& record : kModes) {
    SCOPED_TRACE(record.command_name);
    const int slider = record.mode == AnalysisMode::kMultiScaleHough ? 15 : 25;
    const CommandResult run =
        RunCli(Args(record, slider, {"--region", "40,30,230,190", "--json", "-", clip}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string expected = ExpectedLines(clip, record.mode, slider, region, {});
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.out.find("filters"), std::string::npos) << "no filter ran";
    EXPECT_NE(expected.find("[["), std::string::npos) << "the region shows something";
  }
}

TEST(RectangulosCliTuning, KeepsWhatPassesTheFiltersAndSaysWhichRan) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const cv::Rect region(10, 10, 300, 220);
  DetectionFilters filters;
  filters.quad_area = Range{5000, 21000};
  filters.quad_aspect = Range{1, 1.6};
  filters.direction = Range{170, 20};
  filters.min_segment_length = 150.5;
  for (const ModeRecord& record : kModes) {
    SCOPED_TRACE(record.command_name);
    const int slider = record.mode == AnalysisMode::kMultiScaleHough ? 15 : 25;
    const CommandResult run =
        RunCli(Args(record, slider,
                    {"--direccion", "170,20", "--region", "10,10,300,220", "--area", "5000,21000",
                     "--aspecto", "1,1.6", "--longitud-minima=150.5", "--json", "-", clip}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ExpectedLines(clip, record.mode, slider, region, filters));
    // Something is left out and something kept: the filters had their part.
    size_t all = 0, kept = 0;
    for (const cv::Mat& frame : DecodeVideoFile(clip)) {
      const FrameAnalysis found = LegacyInRegion(frame, region, record.mode, slider);
      const FrameAnalysis passed = rectangulos::FilterDetections(found, filters);
      all += found.quads.size() + found.lines.size() + found.segments.size();
      kept += passed.quads.size() + passed.lines.size() + passed.segments.size();
    }
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, all);
  }
}

// Mean absolute difference per channel, over the pixels where mask is set.
double MeanDifference(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask) {
  cv::Mat difference;
  cv::absdiff(a, b, difference);
  const cv::Scalar mean = cv::mean(difference, mask);
  return (mean[0] + mean[1] + mean[2]) / 3;
}

// The "Cuadrados" video shows what passed the filters: where the drawings of all that was found
// and of what passed differ, each written frame (MJPG, a little lossy) is much nearer the second.
TEST(RectangulosCliTuning, DrawsWhatPassesTheFiltersInTheVideo) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const cv::Rect region(10, 10, 300, 220);
  DetectionFilters filters;
  filters.direction = Range{170, 20};
  const CommandResult run =
      RunCli({"--modo", "hough-prob", "--umbral", "25", "--region", "10,10,300,220", "--direccion",
              "170,20", "--salida", dir / "cuadrados.avi", clip});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<cv::Mat> written = DecodeVideoFile(dir / "cuadrados.avi");
  const std::vector<cv::Mat> frames = DecodeVideoFile(clip);
  ASSERT_EQ(written.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    const FrameAnalysis all =
        rectangulos::AnalyseRegion(frames[i], {AnalysisMode::kProbabilisticHough, 25}, region);
    const FrameAnalysis kept = analysis::FilteredAnalysis(frames[i], region, all, filters);
    cv::Mat difference, apart;
    cv::absdiff(all.annotated, kept.annotated, difference);
    cv::transform(difference, apart, cv::Matx13f(1, 1, 1));
    ASSERT_GT(cv::countNonZero(apart), 0) << "the filter leaves something out";
    EXPECT_LT(4 * MeanDifference(written[i], kept.annotated, apart),
              MeanDifference(written[i], all.annotated, apart));
  }
}

SharedSettings Saved(AnalysisMode mode, int threshold, const cv::Rect& region) {
  SharedSettings settings;
  settings.mode = mode;
  settings.threshold = threshold;
  settings.region = region;
  settings.filters.min_segment_length = 30;
  return settings;
}

TEST(RectangulosCliTuning, TakesASettingsFileWhereItIsGivenTheOptionsAfterItWinning) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const std::string file = dir / "ajustes.json";
  ASSERT_FALSE(WriteSettingsFile(
      file, Saved(AnalysisMode::kProbabilisticHough, 20, cv::Rect(20, 20, 250, 200))));
  const auto lines = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--json", "-", clip});
    const CommandResult run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  };
  DetectionFilters length;
  length.min_segment_length = 30;
  const std::string from_file =
      ExpectedLines(clip, AnalysisMode::kProbabilisticHough, 20, {20, 20, 250, 200}, length);
  EXPECT_EQ(lines({"--ajustes", file}), from_file);
  EXPECT_EQ(lines({"--modo", "hough", "--region", "0,0,10,10", "--ajustes", file}), from_file)
      << "the file over the options before it";
  EXPECT_EQ(lines({"--ajustes", file, "--umbral", "30", "--region", "0,0,200,150"}),
            ExpectedLines(clip, AnalysisMode::kProbabilisticHough, 30, {0, 0, 200, 150}, length))
      << "the options after it over the file";
}

// Tracking is the file's when it says, as the other settings are; a file silent on it leaves it.
TEST(RectangulosCliTuning, TakesTrackingFromASettingsFileThatSaysIt) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const auto tracked = [&](const std::optional<bool> tracking, std::vector<std::string> args) {
    SharedSettings settings;
    settings.tracking = tracking;
    const std::string file = dir / "ajustes.json";
    EXPECT_FALSE(WriteSettingsFile(file, settings));
    for (std::string& arg : args) {
      if (arg == "ARCHIVO") arg = file;
    }
    args.insert(args.end(), {"--json", "-", clip});
    const CommandResult run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out.find("\"tracks\":") != std::string::npos;
  };
  EXPECT_TRUE(tracked(true, {"--ajustes", "ARCHIVO"}));
  EXPECT_FALSE(tracked(false, {"--seguimiento", "--ajustes", "ARCHIVO"}));
  EXPECT_TRUE(tracked(std::nullopt, {"--seguimiento", "--ajustes", "ARCHIVO"}));
  EXPECT_FALSE(tracked(std::nullopt, {"--ajustes", "ARCHIVO"}));
  EXPECT_TRUE(tracked(false, {"--ajustes", "ARCHIVO", "--seguimiento"}));
}

TEST(RectangulosCliTuning, RefusesASettingsFileItCannotTakeBeforeWritingAnything) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const std::string good = SettingsJson(Saved(AnalysisMode::kContours, 40, {0, 0, 100, 100}));
  const auto with_version = [&good](const char* version) {
    std::string text = good;
    return text.replace(text.find("\"version\": 1"), 12, std::string("\"version\": ") + version);
  };
  const struct Case {
    const char* what;
    std::string contents;
    const char* reason;
  } cases[] = {
      {"damaged", good.substr(0, good.size() / 2), "no es JSON válido"},
      {"newer", with_version("2"), "es de una versión más nueva del programa"},
      {"older", with_version("0"), "es de un formato anterior"},
      {"not settings", "{\"modo\": \"hough\"}", "no es un archivo de ajustes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir / "ajustes.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.contents;
    const std::string out = dir / "salida.jsonl";
    const CommandResult run = RunCli({"--ajustes", file, "--json", out, clip});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("rectangulos-cli: --ajustes: no se pueden tomar los ajustes de «" +
                                file + "»: " + c.reason,
                            0),
              0u)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing written";
  }
  const CommandResult missing = RunCli({"--ajustes", dir / "no-esta.json", clip});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no existe"), std::string::npos) << missing.err;
}

TEST(RectangulosCliTuning, RefusesAnyFrameTheRegionHasNoPixelOf) {
  TemporaryDirectory dir;
  const CommandResult run = RunCli({"--region", "320,0,10,10", "--json", "-", WriteClip(dir)});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.err.find("La región 320,0,10,10 no tiene ningún píxel del fotograma 0 (320 x 240)."),
      std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

// In a batch, the region and the filters are settings: the same ones, as options or from the
// panel's file, find the input done; any other, not.
TEST(RectangulosCliTuning, InABatchOtherRegionsOrFiltersAreOtherWork) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const std::string out = dir / "salidas";
  const std::vector<std::string> tuned = {"--modo",   "hough-prob",    "--umbral",          "20",
                                          "--region", "20,20,250,200", "--longitud-minima", "30"};
  std::vector<std::string> first = tuned;
  first.insert(first.end(), {"--directorio", out, clip});
  const CommandResult made = RunCli(first);
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string file = dir / "ajustes.json";
  ASSERT_FALSE(WriteSettingsFile(
      file, Saved(AnalysisMode::kProbabilisticHough, 20, cv::Rect(20, 20, 250, 200))));
  const struct Case {
    std::vector<std::string> settings;
    bool done;
  } cases[] = {
      {tuned, true},
      {{"--ajustes", file}, true},
      {{"--modo", "hough-prob", "--umbral", "20", "--longitud-minima", "30"}, false},
      {{"--ajustes", file, "--region", "20,20,250,201"}, false},
      {{"--ajustes", file, "--longitud-minima", "31"}, false},
      {{"--ajustes", file, "--area", "0,1e9"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.settings;
    SCOPED_TRACE(args.back());
    args.insert(args.end(), {"--directorio", out, clip});
    const CommandResult run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("ya estaba hecho") != std::string::npos, c.done) << run.err;
  }
  // The first run's outputs: its lines, within the region and filtered, and its record.
  RunSettings options;
  options.mode = AnalysisMode::kProbabilisticHough;
  options.threshold = 20;
  options.region = cv::Rect(20, 20, 250, 200);
  options.filters.min_segment_length = 30;
  const OutputNames names = OutputNamesFor(clip, options);
  EXPECT_EQ(ReadFile(out + "/" + names.json),
            ExpectedLines(clip, options.mode, 20, *options.region, options.filters));
  EXPECT_NE(ReadFile(out + "/" + names.record)
                .find("region: 20,20,250,200\nfiltros: {\"longitud_minima\":30}\n"),
            std::string::npos);
}

}  // namespace
