#include "video/ffmpeg_decoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "testing/avi_files.h"
#include "testing/run_command.h"
#include "video/ffmpeg_input.h"
#include "video/guarded_frame_allocator.h"

namespace {

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

// The file at path opened, through a descriptor closed before the decoder is used.
OpenedVideo Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  OpenedVideo opened = OpenFfmpegDecoder(fd);
  close(fd);
  return opened;
}

std::unique_ptr<FrameSource> Decoder(const std::string& path) { return Open(path).source; }

// The file at path opened on the threads threading gives, as Open.
std::unique_ptr<FrameSource> Decoder(const std::string& path, const DecoderThreading& threading) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  OpenedVideo opened = OpenFfmpegDecoder(fd, kSingleFileFormats, threading);
  close(fd);
  return std::move(opened.source);
}

// Writes path with the ffmpeg command, from a 64 x 48 test pattern of frames frames at 25 a
// second, with the given output options.
void MakeWithFfmpeg(const std::string& path, int frames, std::vector<std::string> options) {
  std::vector<std::string> args = {"-v",
                                   "error",
                                   "-y",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "testsrc2=s=64x48:r=25",
                                   "-frames:v",
                                   std::to_string(frames)};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(path);
  const CommandResult made = RunCommand(kFfmpeg, args);
  ASSERT_EQ(made.status, 0) << path << ": " << made.err;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads source to its end; the frames it delivered and how it ended.
std::pair<int, FrameRead> ReadToTheEnd(FrameSource& source) {
  cv::Mat frame;
  int frames = 0;
  FrameRead read;
  while ((read = source.NextFrame(frame)) == FrameRead::kFrame) ++frames;
  return {frames, read};
}

TEST(OpenFfmpegDecoder, DeliversEveryFrameAtItsOwnSizeWhenTheSizeChanges) {
  TemporaryDirectory dir;
  const cv::Mat small = SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255));
  const cv::Mat large = SolidFrame(cv::Size(400, 64), cv::Scalar(255, 0, 0));
  for (const auto& [name, first, second] :
       {std::tuple{"grows.avi", small, large}, std::tuple{"shrinks.avi", large, small}}) {
    WriteJpegAvi(dir / name, {first, second, second});
    auto source = Decoder(dir / name);
    ASSERT_TRUE(source) << name;
    cv::Mat frame;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame) << name << " frame " << i;
      const cv::Mat& expected = i == 0 ? first : second;
      ASSERT_EQ(frame.size(), expected.size()) << name << " frame " << i;
      EXPECT_LT(cv::norm(frame, expected, cv::NORM_INF), 8) << name << " frame " << i;
    }
    EXPECT_EQ(source->NextFrame(frame), FrameRead::kEnd) << name;
    EXPECT_EQ(source->NextFrame(frame), FrameRead::kEnd) << name << ": the end stays the end";
  }
}

TEST(OpenFfmpegDecoder, ConvertsRowsOfWholeBlocksStraightIntoAGuardedFrameItKeeps) {
  // 128 pixels: rows a multiple of 64 pixels long need no padding, so no copy.
  TemporaryDirectory dir;
  const cv::Mat picture = SolidFrame(cv::Size(128, 48), cv::Scalar(0, 255, 0));
  WriteJpegAvi(dir / "wide.avi", {picture, picture, picture});
  auto source = Decoder(dir / "wide.avi");
  ASSERT_TRUE(source);
  cv::Mat frame(48, 128, CV_8UC3);
  ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
  EXPECT_TRUE(IsGuardedFrame(frame)) << "ordinary memory is replaced";
  const uchar* const data = frame.data;
  ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
  EXPECT_EQ(frame.data, data) << "the frame's memory is used again";
  EXPECT_LT(cv::norm(frame, picture, cv::NORM_INF), 8);
}

TEST(OpenFfmpegDecoder, AsksForFrameThreadsOfACodecThatHasThemAndDecodesAlikeOnAny) {
  TemporaryDirectory dir;
  const struct {
    const char* name;
    std::vector<std::string> options;
    bool asks;  // the codec decodes pictures side by side
  } files[] = {
      {"h264.mkv", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}, true},
      {"vp9.webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-pix_fmt", "yuv420p"}, true},
      {"mjpeg.avi", {"-c:v", "mjpeg"}, false},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    MakeWithFfmpeg(dir / file.name, 30, file.options);
    const std::vector<cv::Mat> alone = DecodeVideoFile(dir / file.name);
    ASSERT_EQ(alone.size(), 30u);
    // Frame threads given, or none, with slices on every CPU or on the reading thread alone.
    for (const auto& [threads, slices] : {std::pair{4, true}, {1, true}, {1, false}}) {
      SCOPED_TRACE(testing::Message() << threads << " " << slices);
      std::vector<DecodedPicture> asked;
      const FrameThreadsFor frame_threads = [&](const DecodedPicture& picture) {
        asked.push_back(picture);
        return threads;
      };
      const auto source = Decoder(dir / file.name, {frame_threads, slices});
      ASSERT_TRUE(source);
      // Once, with the 64 x 48 pictures of 4:2:0 the stream declares.
      ASSERT_EQ(asked.size(), file.asks ? 1u : 0u);
      if (file.asks) {
        EXPECT_EQ(asked[0].size, cv::Size(64, 48));
        EXPECT_EQ(asked[0].bytes, 64 * 48 * 3 / 2);
      }
      cv::Mat frame;
      for (const cv::Mat& expected : alone) {
        ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame);
        EXPECT_EQ(cv::norm(frame, expected, cv::NORM_INF), 0);
      }
      EXPECT_EQ(source->NextFrame(frame), FrameRead::kEnd);
    }
  }
}

TEST(OpenFfmpegDecoder, RefusesADescriptorThatIsNotAnOpenFile) {
  EXPECT_FALSE(OpenFfmpegDecoder(-1).source);
}

TEST(OpenFfmpegDecoder, EndsAFileCutShortWithAnErrorThatCountsItsFrames) {
  TemporaryDirectory dir;
  MakeWithFfmpeg(dir / "whole.avi", 60, {"-c:v", "mjpeg"});
  MakeWithFfmpeg(dir / "whole.mp4", 60, {"-c:v", "libx264", "-g", "10", "-movflags", "+faststart"});
  for (const char* name : {"whole.avi", "whole.mp4"}) {
    const std::string whole = ReadBytes(dir / name);
    for (const double kept : {0.4, 0.6, 0.8, 0.95}) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(kept));
      WriteBytes(dir / "cut", whole.substr(0, static_cast<size_t>(whole.size() * kept)));
      const std::unique_ptr<FrameSource> source = Decoder(dir / "cut");
      ASSERT_TRUE(source);
      const auto [frames, end] = ReadToTheEnd(*source);
      EXPECT_EQ(end, FrameRead::kError);
      const ReadFailure failure = source->Failure();
      EXPECT_EQ(failure.kind, ReadFailure::Kind::kCut);
      EXPECT_EQ(failure.frames_declared, 60);
      EXPECT_LT(failure.frames_held, 60);
      EXPECT_GE(failure.frames_held, frames);
      EXPECT_GT(frames, 60 * kept - 20);
    }
  }
}

TEST(OpenFfmpegDecoder, TellsAFileCutBeforeItsFirstFrameAsCut) {
  TemporaryDirectory dir;
  MakeWithFfmpeg(dir / "whole.avi", 60, {"-c:v", "mjpeg"});
  // Without +faststart the sample table is written last, after the frames.
  MakeWithFfmpeg(dir / "whole.mp4", 60, {"-c:v", "libx264"});
  const std::string avi = ReadBytes(dir / "whole.avi");
  const std::string mp4 = ReadBytes(dir / "whole.mp4");
  const size_t frames_start = avi.find("movi");
  const struct {
    const char* name;
    std::string bytes;
    VideoOpenFailure failure;
  } cases[] = {
      {"an AVI cut in its header", avi.substr(0, frames_start / 2), VideoOpenFailure::kCut},
      {"an AVI cut before its frames", avi.substr(0, frames_start - 8), VideoOpenFailure::kCut},
      {"an AVI cut in its first frame", avi.substr(0, frames_start + 40), VideoOpenFailure::kCut},
      {"an MP4 cut before its sample table", mp4.substr(0, mp4.size() / 2), VideoOpenFailure::kCut},
      {"a sound file cut short", "RIFF\xFF\x00\x00\x00WAVEfmt ", VideoOpenFailure::kNoVideo},
      {"text", "esto no es un vídeo", VideoOpenFailure::kNoVideo},
  };
  for (const auto& c : cases) {
    WriteBytes(dir / "cut", c.bytes);
    const OpenedVideo opened = Open(dir / "cut");
    EXPECT_FALSE(opened.source) << c.name;
    EXPECT_EQ(opened.failure, c.failure) << c.name;
  }
}

// An AVI made by ffmpeg whose headers count frames instead of the frames it holds.
std::string AviCounting(std::string avi, uint32_t frames) {
  const auto put = [&avi](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) avi[at + i] = char(value >> (8 * i));
  };
  put(avi.find("avih") + 8 + 16, frames);  // the main header's total
  put(avi.find("strh") + 8 + 32, frames);  // the stream header's length
  return avi;
}

TEST(OpenFfmpegDecoder, ReadsWholeFilesOfEveryContainerToTheirEnd) {
  TemporaryDirectory dir;
  const struct {
    const char* name;
    std::vector<std::string> options;
  } made[] = {
      {"mjpeg.avi", {"-c:v", "mjpeg"}},
      {"mpeg4.avi", {"-c:v", "mpeg4"}},
      {"h264.mp4", {"-c:v", "libx264"}},
      {"h264 al principio.mp4", {"-c:v", "libx264", "-movflags", "+faststart"}},
      {"mpeg4.mov", {"-c:v", "mpeg4"}},
      {"ffv1.mkv", {"-c:v", "ffv1"}},
      {"vp9.webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime"}},
      {"mpeg2.ts", {"-c:v", "mpeg2video"}},
      {"flv1.flv", {"-c:v", "flv"}},
      {"wmv2.asf", {"-c:v", "wmv2"}},
      {"mpeg4.nut", {"-c:v", "mpeg4"}},
  };
  for (const auto& file : made) MakeWithFfmpeg(dir / file.name, 30, file.options);
  // Trimmed without decoding: an edit list that starts inside the first group of pictures.
  const CommandResult trimmed =
      RunCommand(kFfmpeg, {"-v", "error", "-y", "-ss", "0.3", "-i", dir / "h264.mp4", "-c", "copy",
                           dir / "recortado.mp4"});
  ASSERT_EQ(trimmed.status, 0) << trimmed.err;
  const std::string avi = ReadBytes(dir / "mjpeg.avi");
  // Headers that merely count wrong, and a file that lost only its index.
  WriteBytes(dir / "cuenta de más.avi", AviCounting(avi, 300));
  WriteBytes(dir / "cuenta de menos.avi", AviCounting(avi, 3));
  WriteBytes(dir / "sin índice.avi", avi.substr(0, avi.rfind("idx1")));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string path = entry.path();
    const std::unique_ptr<FrameSource> source = Decoder(path);
    ASSERT_TRUE(source) << path;
    const auto [frames, end] = ReadToTheEnd(*source);
    EXPECT_EQ(end, FrameRead::kEnd) << path;
    if (path.find("recortado") == std::string::npos) {
      EXPECT_EQ(frames, 30) << path;
    }
  }
}

TEST(OpenFfmpegDecoder, TellsEachFramesPresentationTimeFromTheStreamsStart) {
  TemporaryDirectory dir;
  WriteUncompressedAvi(dir / "ntsc.avi", MovingRectangleFrames(4), true, 30000, 1001);
  // B-frames come out of order from the decoder; a transport stream starts at 1.4 s.
  MakeWithFfmpeg(dir / "h264.mp4", 6, {"-c:v", "libx264", "-bf", "2"});
  MakeWithFfmpeg(dir / "mpeg2.ts", 6, {"-c:v", "mpeg2video", "-bf", "2"});
  const struct {
    const char* name;
    int frames;
    double interval;
  } files[] = {{"ntsc.avi", 4, 1001.0 / 30000}, {"h264.mp4", 6, 0.04}, {"mpeg2.ts", 6, 0.04}};
  for (const auto& file : files) {
    const std::unique_ptr<FrameSource> source = Decoder(dir / file.name);
    ASSERT_TRUE(source) << file.name;
    cv::Mat frame;
    for (int i = 0; i < file.frames; ++i) {
      ASSERT_EQ(source->NextFrame(frame), FrameRead::kFrame) << file.name;
      EXPECT_NEAR(source->FrameTime(), i * file.interval, 1e-9) << file.name << " " << i;
    }
  }
}

// A flat grey picture of size as a one-frame MJPG AVI.
std::string FlatAvi(const TemporaryDirectory& dir, cv::Size size) {
  const std::string path =
      dir / (std::to_string(size.width) + "x" + std::to_string(size.height) + ".avi");
  WriteJpegAvi(path, {cv::Mat(size, CV_8UC1, cv::Scalar(128))});
  return path;
}

TEST(OpenFfmpegDecoder, TakesPicturesUpToTheLimitsAreaWhateverTheirShape) {
  TemporaryDirectory dir;
  const struct {
    cv::Size size;
    bool taken;
  } cases[] = {
      {{4320, 7680}, true},   // portrait, exactly the area
      {{7680, 4320}, true},   // landscape, exactly the area
      {{4300, 7700}, true},   // under the area, its rows padded over it
      {{4320, 7681}, false},  // a row more
      {{7680, 4321}, false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.size.area() <= kMaxPicturePixels, c.taken) << c.size;
    const std::string path = FlatAvi(dir, c.size);
    OpenedVideo opened = Open(path);
    std::filesystem::remove(path);
    ASSERT_EQ(opened.source != nullptr, c.taken) << c.size;
    if (!c.taken) {
      EXPECT_EQ(opened.failure, VideoOpenFailure::kTooLarge) << c.size;
      continue;
    }
    cv::Mat frame;
    ASSERT_EQ(opened.source->NextFrame(frame), FrameRead::kFrame) << c.size;
    EXPECT_EQ(frame.size(), c.size);
    EXPECT_EQ(opened.source->NextFrame(frame), FrameRead::kEnd) << c.size;
  }
}

TEST(OpenFfmpegDecoder, SkipsAPictureOverTheLimitInTheMiddleOfAFile) {
  TemporaryDirectory dir;
  const cv::Mat small(48, 64, CV_8UC1, cv::Scalar(128));
  WriteJpegAvi(dir / "grande en medio.avi",
               {small, cv::Mat(4321, 7680, CV_8UC1, cv::Scalar(128)), small});
  const std::unique_ptr<FrameSource> source = Decoder(dir / "grande en medio.avi");
  ASSERT_TRUE(source);
  EXPECT_EQ(ReadToTheEnd(*source), std::make_pair(2, FrameRead::kEnd));
  EXPECT_EQ(source->SkippedFrames(), 1);
}

TEST(OpenFfmpegDecoder, RefusesSoundWithACoverPictureAsAFileWithoutVideo) {
  TemporaryDirectory dir;
  const std::string png = dir / "carátula.png";
  ASSERT_EQ(RunCommand(kFfmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "color=red:s=64x64",
                                 "-frames:v", "1", png})
                .status,
            0);
  const std::string sound = "sine=frequency=440:duration=0.5";
  const CommandResult with_cover = RunCommand(kFfmpeg, {"-v",
                                                        "error",
                                                        "-y",
                                                        "-f",
                                                        "lavfi",
                                                        "-i",
                                                        sound,
                                                        "-i",
                                                        png,
                                                        "-map",
                                                        "0",
                                                        "-map",
                                                        "1",
                                                        "-c:a",
                                                        "aac",
                                                        "-c:v",
                                                        "png",
                                                        "-disposition:v",
                                                        "attached_pic",
                                                        dir / "con carátula.m4a"});
  ASSERT_EQ(with_cover.status, 0) << with_cover.err;
  const CommandResult alone = RunCommand(
      kFfmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", sound, "-c:a", "aac", dir / "solo.m4a"});
  ASSERT_EQ(alone.status, 0) << alone.err;
  for (const char* name : {"con carátula.m4a", "solo.m4a"}) {
    const OpenedVideo opened = Open(dir / name);
    EXPECT_FALSE(opened.source) << name;
    EXPECT_EQ(opened.failure, VideoOpenFailure::kNoVideoStream) << name;
  }
}

TEST(OpenFfmpegDecoder, KeepsRatesUpTo1000FramesASecond) {
  TemporaryDirectory dir;
  for (const int rate : {1000, 1001}) {
    const std::string path = dir / (std::to_string(rate) + ".avi");
    WriteJpegAvi(path, {SolidFrame(cv::Size(32, 24), cv::Scalar::all(0))}, rate);
    const std::unique_ptr<FrameSource> source = Decoder(path);
    ASSERT_TRUE(source) << rate;
    EXPECT_DOUBLE_EQ(source->FramesPerSecond(), rate == 1000 ? 1000 : 0);
  }
}

// The address space this process takes now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7)) * 1024;
  }
  return 0;
}

TEST(OpenFfmpegDecoder, TellsLackOfMemoryAsSuch) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the program where an allocation fails";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer ends the program where an allocation fails";
#endif
#endif
  TemporaryDirectory dir;
  const std::string path = dir / "8k.avi";
  WriteJpegAvi(path, {cv::Mat(4320, 7680, CV_8UC1, cv::Scalar(128))});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // One core, so that the decoder starts no threads whose stacks the limit would have to
    // hold on a machine of many cores; then room for what a small picture needs, not for a
    // frame of 8K.
    cpu_set_t cores;
    sched_getaffinity(0, sizeof cores, &cores);
    int first = 0;
    while (!CPU_ISSET(first, &cores)) ++first;
    CPU_ZERO(&cores);
    CPU_SET(first, &cores);
    sched_setaffinity(0, sizeof cores, &cores);
    const rlim_t limit = AddressSpaceInUse() + (48 << 20);
    const rlimit room = {limit, limit};
    setrlimit(RLIMIT_AS, &room);
    const OpenedVideo opened = Open(path);
    _exit(opened.source ? 100 : static_cast<int>(opened.failure));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(VideoOpenFailure::kNoMemory));
}

}  // namespace
