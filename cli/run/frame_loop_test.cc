#include "cli/run/frame_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "analysis/modes.h"
#include "cli/outputs/avi_writer.h"
#include "cli/outputs/jpeg_encoder.h"
#include "testing/avi_files.h"
#include "testing/fake_frame_source.h"

using analysis::kModes;
using analysis::ModeRecord;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace {

// Where the fakes say they failed.
constexpr const char* kJsonPath = "a.json";
constexpr const char* kVideoPath = "a.cuadrados.avi";

// The step of a frame's write a fake fails at.
enum class Step { kNone, kRoom, kJson, kImages, kFinish };

// Every call the writers got, in order: "keep annotated", "keep edges", "room", "json",
// "images", "finish", each with the number of the frame it was for (finish: of frames written).
using Calls = std::vector<std::string>;

// A JSON writer that records each line and fails the line of frame fail_at.
class FakeJson : public JsonWriter {
 public:
  FakeJson(Calls& calls, long fail_at) : calls_(calls), fail_at_(fail_at) {}
  bool Write(const std::string&) override {
    calls_.push_back("json " + std::to_string(lines_));
    return lines_++ != fail_at_;
  }
  int error() const override { return ENOSPC; }

 private:
  Calls& calls_;
  long fail_at_;
  long lines_ = 0;
};

// Videos that record each step and fail step at frame fail_at.
class FakeVideos : public VideoSink {
 public:
  FakeVideos(Calls& calls, Step step, long fail_at) : calls_(calls), step_(step), at_(fail_at) {}
  void KeepImage(VideoKind kind, VideoImage) override {
    calls_.push_back(std::string(kind == VideoKind::kEdges ? "keep edges " : "keep annotated ") +
                     std::to_string(frames_));
  }
  bool ReserveFrame() override { return Do("room", Step::kRoom); }
  bool WriteFrame() override {
    if (!Do("images", Step::kImages)) return false;
    ++frames_;
    return true;
  }
  bool Finish() override { return Do("finish", Step::kFinish); }
  const std::optional<std::string>& failed_path() const override { return failed_path_; }
  int failed_error() const override { return EFBIG; }

 private:
  bool Do(const std::string& what, Step step) {
    calls_.push_back(what + " " + std::to_string(frames_));
    if (step != step_ || (step != Step::kFinish && frames_ != at_)) return true;
    failed_path_ = kVideoPath;
    return false;
  }

  Calls& calls_;
  Step step_;
  long at_;
  long frames_ = 0;
  std::optional<std::string> failed_path_;
};

RunSettings Options() {
  RunSettings options;
  options.outputs.json = kJsonPath;
  options.outputs.annotated_video = kVideoPath;
  return options;
}

std::vector<cv::Mat> Frames(int count) {
  std::vector<cv::Mat> frames;
  for (int i = 0; i < count; ++i) frames.emplace_back(8, 8, CV_8UC3, cv::Scalar::all(i));
  return frames;
}

FrameAnalysis Annotating(const cv::Mat& frame, const AnalysisSettings&) {
  FrameAnalysis found;
  found.annotated = frame.clone();
  return found;
}

// The calls of a frame written whole.
void AddFrame(Calls& calls, long frame) {
  const std::string number = std::to_string(frame);
  for (const char* step : {"keep annotated ", "room ", "json ", "images "}) {
    calls.push_back(step + number);
  }
}

void ExpectWriteFailure(const std::optional<Failure>& failure, const char* path, int error) {
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->what, Failure::What::kWrite);
  EXPECT_EQ(failure->path, path);
  EXPECT_EQ(failure->error, error);
}

TEST(FrameLoop, WritesEachFrameToTheVideosRoomThenTheJsonThenTheImagesInOrder) {
  for (const int in_flight : {1, 3}) {
    SCOPED_TRACE(in_flight);
    Calls calls;
    FakeFrameSource source(Frames(4));
    FakeJson json(calls, -1);
    FakeVideos videos(calls, Step::kNone, 0);
    const RunSettings options = Options();
    FrameLoop loop(options, options.outputs, source, json, videos, Annotating, in_flight);
    std::vector<long> told;
    EXPECT_FALSE(loop.Run([&told](long done) { told.push_back(done); }));
    EXPECT_FALSE(loop.Finish());
    Calls expected;
    for (long frame = 0; frame < 4; ++frame) AddFrame(expected, frame);
    expected.push_back("finish 4");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(told, (std::vector<long>{1, 2, 3, 4}));
    EXPECT_EQ(loop.done(), 4);
  }
}

TEST(FrameLoop, AFrameReachesEveryOutputOrNoneAndTheFailureNamesTheOutputAndWhy) {
  const struct {
    Step video_step;
    long json_fail_at;
    const char* last;
    const char* path;
    int error;
  } cases[] = {
      // No room in the videos: no JSON line for that frame.
      {Step::kRoom, -1, "room 2", kVideoPath, EFBIG},
      // The JSON line not written: the videos do not get the frame's images.
      {Step::kNone, 2, "json 2", kJsonPath, ENOSPC},
      {Step::kImages, -1, "images 2", kVideoPath, EFBIG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    Calls calls;
    FakeFrameSource source(Frames(5));
    FakeJson json(calls, c.json_fail_at);
    FakeVideos videos(calls, c.video_step, 2);
    const RunSettings options = Options();
    FrameLoop loop(options, options.outputs, source, json, videos, Annotating, 1);
    ExpectWriteFailure(loop.Run([](long) {}), c.path, c.error);
    Calls expected;
    AddFrame(expected, 0);
    AddFrame(expected, 1);
    for (const char* step : {"keep annotated 2", "room 2", "json 2", "images 2"}) {
      expected.push_back(step);
      if (expected.back() == c.last) break;
    }
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(loop.done(), 2);
  }
}

TEST(FrameLoop, KeepsTheEdgeImageForItsVideoWhenTheAnalysisDrawsOne) {
  Calls calls;
  FakeFrameSource source(Frames(1));
  FakeJson json(calls, -1);
  FakeVideos videos(calls, Step::kNone, 0);
  RunSettings options = Options();
  options.mode = AnalysisMode::kStandardHough;
  options.outputs.edges_video = "a.bordes.avi";
  const auto with_edges = [](const cv::Mat& frame, const AnalysisSettings& settings) {
    FrameAnalysis found = Annotating(frame, settings);
    found.edges = frame.clone();
    return found;
  };
  FrameLoop loop(options, options.outputs, source, json, videos, with_edges, 1);
  EXPECT_FALSE(loop.Run([](long) {}));
  EXPECT_EQ(calls, (Calls{"keep annotated 0", "keep edges 0", "room 0", "json 0", "images 0"}));
}

TEST(FrameLoop, TellsAVideoThatCouldNotBeFinished) {
  Calls calls;
  FakeFrameSource source(Frames(1));
  FakeJson json(calls, -1);
  FakeVideos videos(calls, Step::kFinish, 0);
  const RunSettings options = Options();
  FrameLoop loop(options, options.outputs, source, json, videos, Annotating, 1);
  EXPECT_FALSE(loop.Run([](long) {}));
  ExpectWriteFailure(loop.Finish(), kVideoPath, EFBIG);
}

TEST(FrameLoop, WritesTheFramesBeforeAReadFailureAndThenTellsIt) {
  Calls calls;
  FakeFrameSource source(Frames(2));
  source.after_last = FrameRead::kError;
  source.failure = {ReadFailure::Kind::kCut, 2, 9};
  FakeJson json(calls, -1);
  FakeVideos videos(calls, Step::kNone, 0);
  const RunSettings options = Options();
  FrameLoop loop(options, options.outputs, source, json, videos, Annotating, 2);
  const std::optional<Failure> failure = loop.Run([](long) {});
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->what, Failure::What::kRead);
  EXPECT_EQ(failure->read.kind, ReadFailure::Kind::kCut);
  EXPECT_EQ(failure->read.frames_held, 2);
  EXPECT_EQ(failure->read.frames_declared, 9);
  EXPECT_EQ(loop.done(), 2);
}

TEST(FrameLoop, AFrameTheAnalysisCannotTakeEndsTheRunBeforeAnyOfItsWrites) {
  // What the analysis of the second frame throws, and the failure it is told as: memory that
  // ran out, in the standard library or in OpenCV's matrices, is said as such.
  const struct {
    std::function<void()> raise;
    Failure::What what;
  } cases[] = {
      {[] { throw std::runtime_error("no"); }, Failure::What::kAnalyse},
      {[] { throw cv::Exception(cv::Error::StsBadArg, "no", "f", "f.cc", 1); },
       Failure::What::kAnalyse},
      {[] { throw std::bad_alloc(); }, Failure::What::kNoMemory},
      {[] { throw cv::Exception(cv::Error::StsNoMem, "no", "f", "f.cc", 1); },
       Failure::What::kNoMemory},
  };
  for (const auto& failing : cases) {
    SCOPED_TRACE(static_cast<int>(failing.what));
    Calls calls;
    FakeFrameSource source(Frames(3));
    FakeJson json(calls, -1);
    FakeVideos videos(calls, Step::kNone, 0);
    const RunSettings options = Options();
    const auto failing_second = [&failing](const cv::Mat& frame, const AnalysisSettings& settings) {
      if (frame.at<cv::Vec3b>(0, 0)[0] == 1) failing.raise();
      return Annotating(frame, settings);
    };
    FrameLoop loop(options, options.outputs, source, json, videos, failing_second, 1);
    const std::optional<Failure> failure = loop.Run([](long) {});
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->what, failing.what);
    EXPECT_EQ(failure->frame, 1);
    Calls expected;
    AddFrame(expected, 0);
    EXPECT_EQ(calls, expected);
  }
}

TEST(FrameLoop, RefusesAFramePastItsModesLimitsUnanalysedAfterWritingThoseBefore) {
  for (const int in_flight : {1, 3}) {
    SCOPED_TRACE(in_flight);
    Calls calls;
    std::vector<cv::Mat> frames = Frames(4);
    // One pixel past the standard transform's limit (docs/command.md, "Memory").
    frames[2] = cv::Mat(1, 451119, CV_8UC3, cv::Scalar::all(0));
    FakeFrameSource source(frames);
    FakeJson json(calls, -1);
    FakeVideos videos(calls, Step::kNone, 0);
    RunSettings options = Options();
    options.mode = AnalysisMode::kStandardHough;
    std::atomic<int> strips{0};
    const auto counting = [&strips](const cv::Mat& frame, const AnalysisSettings& settings) {
      if (frame.rows == 1) ++strips;
      return Annotating(frame, settings);
    };
    FrameLoop loop(options, options.outputs, source, json, videos, counting, in_flight);
    const std::optional<Failure> failure = loop.Run([](long) {});
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->what, Failure::What::kShape);
    EXPECT_EQ(failure->frame, 2);
    EXPECT_EQ(FailureMessage(*failure),
              "El fotograma 2 (451119 x 1) tiene una forma que este modo no puede analizar: "
              "necesitaría 1001 MB de memoria, y el máximo es 1000 MB.");
    EXPECT_EQ(strips, 0);
    EXPECT_EQ(source.frames.size(), 1u);
    Calls expected;
    AddFrame(expected, 0);
    AddFrame(expected, 1);
    EXPECT_EQ(calls, expected);
  }
}

TEST(FrameLoop, StopsAtTheFrameLimit) {
  Calls calls;
  FakeFrameSource source(Frames(5));
  FakeJson json(calls, -1);
  FakeVideos videos(calls, Step::kNone, 0);
  RunSettings options = Options();
  options.max_frames = 2;
  FrameLoop loop(options, options.outputs, source, json, videos, Annotating, 3);
  EXPECT_FALSE(loop.Run([](long) {}));
  EXPECT_EQ(loop.done(), 2);
  EXPECT_EQ(source.frames.size(), 3u);
}

std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The file of images written one after the other by one encoder, as a run wrote its videos
// before their encoding went to the frames' threads.
std::string EncodedOneByOne(const std::string& path, const std::vector<cv::Mat>& images) {
  FilesAtPaths files;
  const std::unique_ptr<AviWriter> writer = AviWriter::Create(files, path, images[0].size(), 25);
  const std::unique_ptr<JpegEncoder> encoder = JpegEncoder::Create(images[0].size());
  for (const cv::Mat& image : images) {
    std::vector<uchar> jpeg;
    EXPECT_TRUE(encoder->Encode(image, jpeg) && writer->Reserve(jpeg.size()) &&
                writer->Write(jpeg));
  }
  EXPECT_TRUE(writer->Finish());
  return Bytes(path);
}

TEST(FrameLoop, WritesTheVideosByteForByteAsOneEncoderInOrderWhateverTheFramesInFlight) {
  const std::vector<cv::Mat> frames = MovingRectangleFrames(7);
  for (const ModeRecord& record : kModes) {
    const AnalysisMode mode = record.mode;
    const bool hough = record.edge_image;
    std::vector<cv::Mat> annotated, edges;
    for (const cv::Mat& frame : frames) {
      const FrameAnalysis found =
          rectangulos::Analyse(frame, {mode, rectangulos::kDefaultThreshold, true});
      annotated.push_back(found.annotated);
      if (hough) edges.push_back(found.edges);
    }
    TemporaryDirectory dir;
    const std::string expected_annotated = EncodedOneByOne(dir / "a.avi", annotated);
    const std::string expected_edges = hough ? EncodedOneByOne(dir / "b.avi", edges) : "";
    // Of each three frames taken, the earlier take longer, so that later ones are encoded first.
    std::atomic<int> taken = 0;
    const auto uneven = [&taken](const cv::Mat& frame, const AnalysisSettings& settings) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5 * (2 - taken++ % 3)));
      return rectangulos::Analyse(frame, settings);
    };
    for (const int in_flight : {1, 2, 5}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(mode) << " " << in_flight);
      Calls calls;
      FakeFrameSource source(frames);
      FakeJson json(calls, -1);
      FilesAtPaths files;
      VideoOutputs videos(0, files);
      RunSettings options = Options();
      options.mode = mode;
      options.outputs.annotated_video = dir / "cuadrados.avi";
      if (hough) options.outputs.edges_video = dir / "bordes.avi";
      WriteVideosOf(options.outputs, videos);
      FrameLoop loop(options, options.outputs, source, json, videos, uneven, in_flight);
      EXPECT_FALSE(loop.Run([](long) {}));
      EXPECT_FALSE(loop.Finish());
      EXPECT_EQ(loop.done(), 7);
      EXPECT_TRUE(Bytes(dir / "cuadrados.avi") == expected_annotated);
      if (hough) {
        EXPECT_TRUE(Bytes(dir / "bordes.avi") == expected_edges);
      }
    }
  }
}

}  // namespace

namespace {

// A live source's or a folder's frames: before each frame, some dropped, and each of its own
// name.
struct TellingSource : FakeFrameSource {
  std::vector<long> dropped_before;
  long dropped = 0;
  size_t given = 0;

  TellingSource(int count, std::vector<long> drops)
      : FakeFrameSource(Frames(count)), dropped_before(std::move(drops)) {}
  FrameRead NextFrame(cv::Mat& frame) override {
    const FrameRead read = FakeFrameSource::NextFrame(frame);
    if (read == FrameRead::kFrame) dropped += dropped_before.at(given++);
    return read;
  }
  long DroppedFrames() const override { return dropped; }
  std::string FrameName() const override { return "f" + std::to_string(given) + ".jpg"; }
};

// A JSON writer that keeps the lines.
struct KeptLines : JsonWriter {
  std::vector<std::string> lines;
  bool Write(const std::string& line) override {
    lines.push_back(line);
    return true;
  }
  int error() const override { return 0; }
};

// Each line tells what the source said as it gave that frame, however many frames were in
// flight by the time it was written.
TEST(FrameLoop, WritesEachLineWithTheNameAndTheDropsOfItsOwnFrame) {
  for (const int in_flight : {1, 3}) {
    SCOPED_TRACE(in_flight);
    Calls calls;
    FakeVideos videos(calls, Step::kNone, 0);
    RunSettings options;
    TellingSource stream(4, {2, 0, 5, 1});
    KeptLines stream_lines;
    FrameLoop live(options, options.outputs, stream, stream_lines, videos, rectangulos::Analyse,
                   in_flight, nullptr, LineSource::kStream);
    EXPECT_FALSE(live.Run([](long) {}));
    ASSERT_EQ(stream_lines.lines.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      const long drops[] = {2, 0, 5, 1};
      EXPECT_EQ(stream_lines.lines[i].rfind("{\"frame\":" + std::to_string(i) +
                                                ",\"t\":0,\"dropped\":" + std::to_string(drops[i]) +
                                                ",\"quads\":",
                                            0),
                0u)
          << stream_lines.lines[i];
    }
    TellingSource images(3, {0, 0, 0});
    KeptLines image_lines;
    FrameLoop folder(options, options.outputs, images, image_lines, videos, rectangulos::Analyse,
                     in_flight, nullptr, LineSource::kImages);
    EXPECT_FALSE(folder.Run([](long) {}));
    ASSERT_EQ(image_lines.lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(
          image_lines.lines[i].rfind("{\"frame\":" + std::to_string(i) + ",\"t\":0,\"file\":\"f" +
                                         std::to_string(i + 1) + ".jpg\",\"quads\":",
                                     0),
          0u)
          << image_lines.lines[i];
    }
  }
}

}  // namespace
