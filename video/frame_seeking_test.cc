// Going to frame N of a file, straight and through the read-ahead: the same frame, with the
// same number and time, as playing the file to N, in the containers and codecs a user's clips
// come in (key frames far apart, pictures reordered); the frames after it follow as in play; a
// file whose frames carry no times says so and cannot seek.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "testing/avi_files.h"
#include "testing/run_command.h"
#include "testing/same_image.h"
#include "video/file_source.h"
#include "video/read_ahead_source.h"
#include "video/seekable_source.h"

namespace {

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

// A two-second, 25 frames a second moving pattern made by the ffmpeg command with options.
std::string MakeClip(const TemporaryDirectory& dir, const std::string& name,
                     const std::vector<std::string>& options) {
  std::vector<std::string> args = {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=160x120:r=25",
                                   "-t", "2"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(dir / name);
  const CommandResult made = RunCommand(kFfmpeg, args);
  EXPECT_EQ(made.status, 0) << name << ": " << made.err;
  return dir / name;
}

struct Played {
  std::vector<cv::Mat> frames;
  std::vector<double> times;
};

Played PlayAll(const std::string& path) {
  Played played;
  OpenedVideo opened = OpenVideoFile(path);
  cv::Mat frame;
  while (opened.source && opened.source->NextFrame(frame) == FrameRead::kFrame) {
    played.frames.push_back(frame.clone());
    played.times.push_back(opened.source->FrameTime());
  }
  return played;
}

// The index of source, waited for until read.
std::shared_ptr<const FrameIndex> ReadIndex(SeekableSource& source) {
  auto done = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
  bool finished = false;
  const std::shared_ptr<const FrameIndex> index = source.StartIndexing([done, &finished] {
    const std::lock_guard<std::mutex> lock(done->first);
    finished = true;
    done->second.notify_all();
  });
  std::unique_lock<std::mutex> lock(done->first);
  done->second.wait(lock, [&finished] { return finished; });
  return index;
}

void ExpectSeeksAsPlayed(FrameSource& opened, const Played& played, const std::string& what) {
  auto& source = dynamic_cast<SeekableSource&>(opened);
  const std::shared_ptr<const FrameIndex> index = ReadIndex(source);
  ASSERT_TRUE(index && index->Ready()) << what;
  const long count = static_cast<long>(played.frames.size());
  ASSERT_EQ(index->Frames(), count) << what;
  cv::Mat frame;
  // Forward, back, back again past key frames, the last, then from the end to the start.
  for (const long n : {13L, 1L, 30L, 11L, 12L, count - 1, 0L, 24L}) {
    source.SeekToFrame(n);
    ASSERT_EQ(source.NextFrame(frame), FrameRead::kFrame) << what << " to " << n;
    EXPECT_TRUE(SameImage(frame, played.frames[n])) << what << " frame " << n;
    EXPECT_EQ(source.FrameNumber(), n) << what;
    EXPECT_EQ(source.FrameTime(), played.times[n]) << what << " frame " << n;
    if (n + 1 < count) {
      ASSERT_EQ(source.NextFrame(frame), FrameRead::kFrame) << what << " after " << n;
      EXPECT_TRUE(SameImage(frame, played.frames[n + 1])) << what << " after " << n;
      EXPECT_EQ(source.FrameNumber(), n + 1) << what;
    } else {
      EXPECT_EQ(source.NextFrame(frame), FrameRead::kEnd) << what;
    }
  }
}

TEST(FrameSeeking, GoesToFrameNAsPlayingToItDoes) {
  const struct Case {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"mjpeg.avi", {"-c:v", "mjpeg"}},
      {"mpeg4.avi", {"-c:v", "mpeg4", "-bf", "0", "-g", "12"}},
      {"h264.mp4", {"-c:v", "libx264", "-bf", "3", "-g", "12", "-pix_fmt", "yuv420p"}},
      {"h264.mkv", {"-c:v", "libx264", "-bf", "3", "-g", "12", "-pix_fmt", "yuv420p"}},
      {"mpeg2.ts", {"-c:v", "mpeg2video", "-bf", "2", "-g", "12"}},
      {"vp8.webm", {"-c:v", "libvpx", "-g", "12", "-auto-alt-ref", "1", "-lag-in-frames", "8"}},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    const std::string path = MakeClip(dir, c.name, c.options);
    const Played played = PlayAll(path);
    ASSERT_EQ(played.frames.size(), 50u) << c.name;
    OpenedVideo straight = OpenVideoFile(path);
    ExpectSeeksAsPlayed(*straight.source, played, c.name);
    OpenedVideo ahead = ReadAhead(OpenVideoFile(path));
    ExpectSeeksAsPlayed(*ahead.source, played, std::string(c.name) + " read ahead");
  }
}

TEST(FrameSeeking, AFileWhoseFramesCarryNoTimesCannotSeekAndSaysWhy) {
  TemporaryDirectory dir;
  const struct Case {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"raw.h264", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}},
      // Pictures reordered in an AVI: the packed placeholders carry no time.
      {"bframes.avi", {"-c:v", "mpeg4", "-bf", "2"}},
  };
  for (const Case& c : cases) {
    OpenedVideo opened = ReadAhead(OpenVideoFile(MakeClip(dir, c.name, c.options)));
    ASSERT_TRUE(opened.source) << c.name;
    auto& source = dynamic_cast<SeekableSource&>(*opened.source);
    NoFrameIndex why = NoFrameIndex::kPending;
    EXPECT_FALSE(ReadIndex(source)->Ready(&why)) << c.name;
    EXPECT_EQ(why, NoFrameIndex::kNoTimestamps) << c.name;
    cv::Mat frame;
    EXPECT_EQ(source.NextFrame(frame), FrameRead::kFrame) << c.name << ": plays on";
  }
}

TEST(FrameSeeking, TheReadAheadGoesBackAfterTheEnd) {
  TemporaryDirectory dir;
  const std::string path = MakeClip(dir, "fin.avi", {"-c:v", "mjpeg"});
  const Played played = PlayAll(path);
  OpenedVideo opened = ReadAhead(OpenVideoFile(path));
  auto& source = dynamic_cast<SeekableSource&>(*opened.source);
  ASSERT_TRUE(ReadIndex(source)->Ready());
  cv::Mat frame;
  while (source.NextFrame(frame) == FrameRead::kFrame) {
  }
  EXPECT_EQ(source.FrameNumber(), 49);
  source.SeekToFrame(3);
  ASSERT_EQ(source.NextFrame(frame), FrameRead::kFrame);
  EXPECT_TRUE(SameImage(frame, played.frames[3]));
  EXPECT_EQ(source.FrameNumber(), 3);
}

}  // namespace
