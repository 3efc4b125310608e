// Runs the built command on small clips written here and holds what it writes to what
// Analyse finds and draws for the same decoded frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/core/persistence.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/modes.h"
#include "cli/outputs/json_lines.h"
#include "rectangulos/analysis.h"
#include "testing/avi_files.h"
#include "testing/file_contents.h"
#include "testing/run_command.h"
#include "video/capture_source.h"

using analysis::kModes;
using analysis::ModeRecord;
using analysis::RecordOf;
using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;

namespace {

constexpr int kClipFrames = 6;
constexpr int kClipRate = 10;

std::string WriteClip(const TemporaryDirectory& dir, int count = kClipFrames) {
  const std::string path = dir / "clip.avi";
  WriteUncompressedAvi(path, MovingRectangleFrames(count), true, kClipRate);
  return path;
}

// What the analysis finds and shows for each frame of a file, decoded as the command does.
struct Analysed {
  std::vector<FrameAnalysis> found;
  std::vector<cv::Mat> frames, annotated, edges;
};

Analysed AnalyseFile(const std::string& path, AnalysisMode mode, int threshold) {
  Analysed analysed;
  for (cv::Mat& frame : DecodeVideoFile(path)) {
    analysed.frames.push_back(frame);
    analysed.found.push_back(Analyse(frame, {mode, threshold}));
    analysed.annotated.push_back(analysed.found.back().annotated);
    analysed.edges.push_back(analysed.found.back().edges);
  }
  return analysed;
}

CommandResult RunCli(const std::vector<std::string>& args) {
  return RunCommand(RECTANGULOS_CLI, args);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A JSON number or array as read back, numbers as floats: whole numbers stay exact, and lines
// are printed so as to read back as the floats they were.
struct Json {
  bool array = false;
  float number = 0;
  std::vector<Json> items;
  bool operator==(const Json& other) const {
    return array == other.array && number == other.number && items == other.items;
  }
};

Json Read(const cv::FileNode& node) {
  Json json{node.isSeq(), node.isSeq() ? 0 : static_cast<float>(node.real()), {}};
  for (const cv::FileNode& item : node) {
    if (json.array) json.items.push_back(Read(item));
  }
  return json;
}

Json Array(std::vector<Json> items) { return {true, 0, std::move(items)}; }
Json Number(float number) { return {false, number, {}}; }

// What the line of a frame should hold under the key of its mode.
Json Expected(const FrameAnalysis& found) {
  Json expected = Array({});
  for (size_t i = 0; i + 3 < found.quads.size(); i += 4) {
    expected.items.push_back(Array({}));
    for (size_t j = i; j < i + 4; ++j) {
      expected.items.back().items.push_back(
          Array({Number(found.quads[j].x), Number(found.quads[j].y)}));
    }
  }
  for (const cv::Vec2f& line : found.lines) {
    expected.items.push_back(Array({Number(line[0]), Number(line[1])}));
  }
  for (const cv::Vec4i& s : found.segments) {
    expected.items.push_back(Array({Number(s[0]), Number(s[1]), Number(s[2]), Number(s[3])}));
  }
  return expected;
}

// The key of what mode finds in the JSON line.
std::string ResultKey(AnalysisMode mode) {
  for (const JsonField& field : JsonFields()) {
    if (field.only_for && LineHolds(field, mode)) return field.name;
  }
  return "";
}

// A slider at which the mode finds something in every frame of the clip.
int SliderFindingSomething(AnalysisMode mode) {
  switch (mode) {
    case AnalysisMode::kContours:
    case AnalysisMode::kStandardHough:
      return 40;
    case AnalysisMode::kProbabilisticHough:
      return 25;
    case AnalysisMode::kMultiScaleHough:
      return 15;
  }
  return 0;
}

TEST(RectangulosCli, WritesOneJsonLinePerFrameWithWhatTheAnalysisFinds) {
  struct Case {
    AnalysisMode mode;
    int slider;
    bool to_standard_output;
  };
  std::vector<Case> cases;
  for (const ModeRecord& record : kModes) {
    cases.push_back({record.mode, SliderFindingSomething(record.mode), cases.size() % 2 == 1});
  }
  for (const Case& c : cases) {
    const ModeRecord& names = RecordOf(c.mode);
    SCOPED_TRACE(names.command_name);
    TemporaryDirectory dir;
    const std::string clip = WriteClip(dir);
    const std::string json = c.to_standard_output ? "-" : dir / "out.jsonl";
    const CommandResult run = RunCli(
        {"--modo", names.command_name, "--umbral", std::to_string(c.slider), "--json", json, clip});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.empty(), !c.to_standard_output);
    const std::vector<std::string> lines = Lines(c.to_standard_output ? run.out : ReadFile(json));
    const Analysed analysed = AnalyseFile(clip, c.mode, c.slider);
    ASSERT_EQ(lines.size(), analysed.found.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const Json expected = Expected(analysed.found[i]);
      ASSERT_FALSE(expected.items.empty()) << "the clip shows something";
      const cv::FileStorage parsed(
          lines[i], cv::FileStorage::READ | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_JSON);
      EXPECT_EQ(static_cast<int>(parsed["frame"]), static_cast<int>(i));
      EXPECT_DOUBLE_EQ(static_cast<double>(parsed["t"]), static_cast<double>(i) / kClipRate);
      EXPECT_TRUE(Read(parsed[ResultKey(c.mode)]) == expected) << lines[i];
    }
  }
}

// Mean absolute difference per channel, over the pixels where mask is set.
double MeanDifference(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask) {
  cv::Mat difference;
  cv::absdiff(a, b, difference);
  const cv::Scalar mean = cv::mean(difference, mask);
  return (mean[0] + mean[1] + mean[2]) / 3;
}

// MJPG loses a little, so a written frame is held to the image drawn within a small error,
// and, where the analysis drew on the frame, much nearer to the drawing than to the frame.
void ExpectSameImages(const std::vector<cv::Mat>& written, const std::vector<cv::Mat>& shown,
                      const std::vector<cv::Mat>& frames) {
  ASSERT_EQ(written.size(), shown.size());
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(written[i].size(), shown[i].size());
    EXPECT_GT(cv::PSNR(written[i], shown[i]), 25);
    cv::Mat difference, drawn;
    cv::absdiff(frames[i], shown[i], difference);
    cv::transform(difference, drawn, cv::Matx13f(1, 1, 1));
    if (cv::countNonZero(drawn) == 0) continue;
    EXPECT_LT(4 * MeanDifference(written[i], shown[i], drawn),
              MeanDifference(written[i], frames[i], drawn));
  }
}

TEST(RectangulosCli, TakesValuesAfterEqualsAndAnyNameAfterDoubleDashAsTheInput) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  std::filesystem::copy_file(clip, dir / "-x.avi");
  // From inside dir, so that the input's name starts with "-" as given.
  const auto run_in_dir = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"-C", dir.path(), RECTANGULOS_CLI});
    return RunCommand("/usr/bin/env", args);
  };
  const CommandResult expected = run_in_dir(
      {"--modo", "hough", "--umbral", "30", "--json", "-", "--max-fotogramas", "4", "clip.avi"});
  ASSERT_EQ(expected.status, 0) << expected.err;
  EXPECT_EQ(Lines(expected.out).size(), 4u);
  const CommandResult run =
      run_in_dir({"--modo=hough", "--umbral=30", "--json=-", "--max-fotogramas=4", "--", "-x.avi"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected.out);
}

TEST(RectangulosCli, WritesTheAnalysisImagesAsMjpgVideoAtTheSourceRate) {
  for (const ModeRecord& record : kModes) {
    const char* mode_name = record.command_name;
    SCOPED_TRACE(mode_name);
    TemporaryDirectory dir;
    const std::string clip = WriteClip(dir);
    std::vector<std::string> args = {"--modo", mode_name, "--salida", dir / "cuadrados.avi", clip};
    const bool edges = record.edge_image;
    if (edges) args.insert(args.begin(), {"--bordes", dir / "bordes.avi"});
    const CommandResult run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::unique_ptr<FrameSource> written = OpenVideoFile(dir / "cuadrados.avi").source;
    ASSERT_TRUE(written);
    EXPECT_DOUBLE_EQ(written->FramesPerSecond(), kClipRate);
    const Analysed expected = AnalyseFile(clip, record.mode, 40);
    ExpectSameImages(DecodeVideoFile(dir / "cuadrados.avi"), expected.annotated, expected.frames);
    if (edges) {
      std::vector<cv::Mat> black(expected.frames.size(),
                                 cv::Mat::zeros(expected.frames[0].size(), CV_8UC3));
      ExpectSameImages(DecodeVideoFile(dir / "bordes.avi"), expected.edges, black);
    }
  }
}

TEST(RectangulosCli, WritesVideoAtTheSourceRateOnlyWhenPlausible) {
  const struct {
    int rate, scale;
    double written;
  } cases[] = {
      {30000, 1001, 30000 / 1001.0}, {1000, 1, 1000}, {1001, 1, 25}, {1, 1000, 25}, {1, 2, 25}};
  for (const auto& c : cases) {
    TemporaryDirectory dir;
    WriteUncompressedAvi(dir / "clip.avi", MovingRectangleFrames(2), true, c.rate, c.scale);
    const CommandResult run = RunCli({"--salida", dir / "cuadrados.avi", dir / "clip.avi"});
    ASSERT_EQ(run.status, 0) << c.rate << "/" << c.scale << "\n" << run.err;
    const std::unique_ptr<FrameSource> written = OpenVideoFile(dir / "cuadrados.avi").source;
    ASSERT_TRUE(written);
    EXPECT_NEAR(written->FramesPerSecond(), c.written, 1e-9) << c.rate << "/" << c.scale;
    EXPECT_EQ(written->FrameCount(), 2);
  }
}

TEST(RectangulosCli, StopsAfterTheGivenNumberOfFrames) {
  TemporaryDirectory dir;
  const CommandResult run = RunCli({"--max-fotogramas", "2", "--json", dir / "out.jsonl",
                                    "--salida", dir / "cuadrados.avi", WriteClip(dir)});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(ReadFile(dir / "out.jsonl")).size(), 2u);
  EXPECT_EQ(DecodeVideoFile(dir / "cuadrados.avi").size(), 2u);
}

// True when text is the summary line of a run of six frames, ended by newline.
bool IsSummaryOfSixFrames(const std::string& text, const std::string& newline) {
  if (text.size() < newline.size() || text.substr(text.size() - newline.size()) != newline) {
    return false;
  }
  const std::string line = text.substr(0, text.size() - newline.size());
  int length = -1;
  std::sscanf(line.c_str(), "6 fotogramas en %*u,%*1u s (%*u,%*1u fotogramas/s)%n", &length);
  return length == static_cast<int>(line.size());
}

TEST(RectangulosCli, ShowsProgressOnlyOnATerminalAndEndsWithASummary) {
  TemporaryDirectory dir;
  const std::string clip = WriteClip(dir);
  const CommandResult piped = RunCli({"--json", dir / "out.jsonl", clip});
  ASSERT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "");
  EXPECT_TRUE(IsSummaryOfSixFrames(piped.err, "\n")) << piped.err;
  // The terminal ends lines with "\r\n"; "\x1b[K" erases what a longer line left.
  const CommandResult on_terminal = RunCommandOnTerminal(RECTANGULOS_CLI, {clip});
  ASSERT_EQ(on_terminal.status, 0);
  EXPECT_EQ(on_terminal.err.rfind("\r1 de 6 fotogramas, ", 0), 0u) << on_terminal.err;
  const size_t last_line = on_terminal.err.rfind("\r\x1b[K");
  ASSERT_NE(last_line, std::string::npos) << on_terminal.err;
  EXPECT_TRUE(IsSummaryOfSixFrames(on_terminal.err.substr(last_line + 4), "\r\n"))
      << on_terminal.err;
}

}  // namespace
