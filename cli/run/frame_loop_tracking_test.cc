// The frame loop with the tracker (--seguimiento, --recortes): fed in the frames' order whatever
// the frames in flight, at times that never go back, and a crop that cannot be written ends the
// run with its path.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "cli/run/frame_loop.h"
#include "testing/avi_files.h"
#include "testing/fake_frame_source.h"

using rectangulos::TrackCrop;

namespace {

// Keeps every line.
class Lines : public JsonWriter {
 public:
  bool Write(const std::string& line) override {
    text += line;
    return true;
  }
  int error() const override { return 0; }
  std::string text;
};

// Writes no video.
class NoVideos : public VideoSink {
 public:
  void KeepImage(VideoKind, VideoImage) override {}
  bool ReserveFrame() override { return true; }
  bool WriteFrame() override { return true; }
  bool Finish() override { return true; }
  const std::optional<std::string>& failed_path() const override { return none_; }
  int failed_error() const override { return 0; }

 private:
  std::optional<std::string> none_;
};

// Keeps the crops' ids; refuses every crop when asked.
class Crops : public CropSink {
 public:
  explicit Crops(bool refuse = false) : refuse_(refuse) {}
  bool Keep(const TrackCrop& crop) override {
    ids.push_back(crop.id);
    return !refuse_;
  }
  const std::string& failed_path() const override { return path_; }
  int failed_error() const override { return ENOSPC; }
  std::vector<long long> ids;

 private:
  bool refuse_;
  std::string path_ = "recortes/a.recorte-1.png";
};

// Frames whose times go back now and then, as damaged timestamps do.
class SteppingBack : public FakeFrameSource {
 public:
  using FakeFrameSource::FakeFrameSource;
  FrameRead NextFrame(cv::Mat& frame) override {
    ++read_;
    return FakeFrameSource::NextFrame(frame);
  }
  double FrameTime() const override { return (read_ % 4 == 3 ? read_ - 2 : read_) / 10.0; }

 private:
  int read_ = -1;
};

RunSettings Tracking() {
  RunSettings options;
  options.outputs.json = "a.jsonl";
  options.tracking = true;
  return options;
}

struct Tracked {
  std::string lines;
  std::vector<long long> crops;
};

Tracked RunLoop(int frames_in_flight) {
  SteppingBack source(MovingRectangleFrames(24));
  Lines json;
  NoVideos videos;
  Crops crops;
  const RunSettings options = Tracking();
  FrameLoop loop(options, options.outputs, source, json, videos, rectangulos::Analyse,
                 frames_in_flight, &crops);
  EXPECT_EQ(loop.Run([](long) {}), std::nullopt);
  EXPECT_EQ(loop.Finish(), std::nullopt);
  return {json.text, crops.ids};
}

TEST(FrameLoop, TracksTheFramesInTheirOrderWhateverTheFramesInFlight) {
  const Tracked one = RunLoop(1);
  EXPECT_NE(one.lines.find("\"state\":\"estable\""), std::string::npos) << one.lines;
  EXPECT_FALSE(one.crops.empty()) << "the rectangle's track ends with the run";
  for (const int in_flight : {3, 8}) {
    const Tracked many = RunLoop(in_flight);
    EXPECT_EQ(many.lines, one.lines) << in_flight;
    EXPECT_EQ(many.crops, one.crops) << in_flight;
  }
}

TEST(FrameLoop, EndsWithTheFailureOfACropThatCannotBeWritten) {
  FakeFrameSource source(MovingRectangleFrames(12));
  Lines json;
  NoVideos videos;
  Crops crops(true);
  RunSettings options = Tracking();
  options.tracking = false;
  FrameLoop loop(options, options.outputs, source, json, videos, rectangulos::Analyse, 2, &crops);
  EXPECT_EQ(loop.Run([](long) {}), std::nullopt);
  EXPECT_EQ(json.text.find("tracks"), std::string::npos) << "crops alone add no field";
  const std::optional<Failure> failure = loop.Finish();
  ASSERT_TRUE(failure);
  EXPECT_NE(FailureMessage(*failure).find("recortes/a.recorte-1.png"), std::string::npos)
      << FailureMessage(*failure);
}

}  // namespace
