// Network streams read from the tests' own servers on 127.0.0.1: GStreamer's RTSP server and
// a small web server (testing/loopback_server.h). Every wait a test needs its server to end
// is the server's own doing (it stops sending, or stops when told), never the test's timing.
#include "video/stream_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>

#include "testing/avi_files.h"
#include "testing/loopback_server.h"
#include "testing/run_command.h"

namespace {

constexpr int kClipFrames = 50;

// Short waits for the tests whose servers never send what is waited for.
constexpr StreamWaits kShortWaits = {1, 1};
// Waits for the tests whose servers do answer, or whose refusal comes before any wait: long
// enough that a busy machine (a TLS handshake under a sanitizer) never turns the answer into a
// timeout, and no longer for it, since each test ends as the answer comes.
constexpr StreamWaits kAnsweredWaits = {60, 60};

// What reading a source to its end gave.
struct ReadToTheEnd {
  long delivered = 0;
  FrameRead last = FrameRead::kFrame;
  ReadFailure failure;
  long dropped = 0;
  long skipped = 0;
  std::vector<cv::Mat> frames;
  std::vector<double> times;

  explicit ReadToTheEnd(FrameSource& source) {
    cv::Mat frame;
    while ((last = source.NextFrame(frame)) == FrameRead::kFrame) {
      ++delivered;
      frames.push_back(frame.clone());
      times.push_back(source.FrameTime());
    }
    failure = source.Failure();
    dropped = source.DroppedFrames();
    skipped = source.SkippedFrames();
  }
};

class StreamTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TemporaryDirectory;
    const CommandResult made = RunCommand(
        "/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=320x240:r=25",
                            "-frames:v", std::to_string(kClipFrames), "-c:v", "libx264", "-g", "10",
                            "-bf", "0", *dir_ / "clip.mkv"});
    ASSERT_EQ(made.status, 0) << made.err;
    for (int i = 0; i < kColours; ++i) {
      std::ofstream(Jpeg(i), std::ios::binary) << JpegBytes(Colour(i));
    }
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::string Clip() { return *dir_ / "clip.mkv"; }
  static std::string Jpeg(int i) { return *dir_ / ("frame" + std::to_string(i) + ".jpg"); }
  // A colour for each frame the web server sends, eight levels apart from the next.
  static cv::Mat Colour(int i) {
    return SolidFrame(cv::Size(160, 120), cv::Scalar(8 * i, 255 - 8 * i, 100));
  }
  // The colour frame is nearest to.
  static int ColourOf(const cv::Mat& frame) {
    int nearest = 0;
    for (int i = 1; i < kColours; ++i) {
      if (cv::norm(frame, Colour(i), cv::NORM_INF) <
          cv::norm(frame, Colour(nearest), cv::NORM_INF)) {
        nearest = i;
      }
    }
    return nearest;
  }
  // The web server sending count MJPEG frames (at most kColours), each of its own colour, then
  // ending so.
  static std::vector<std::string> Mjpeg(int count, const char* end) {
    std::vector<std::string> args = {"mjpeg", std::to_string(count), end};
    for (int i = 0; i < count; ++i) args.push_back(Jpeg(i));
    return args;
  }
  static constexpr int kColours = 30;
  static TemporaryDirectory* dir_;
};

TemporaryDirectory* StreamTest::dir_ = nullptr;

TEST_F(StreamTest, ReadsAnRtspStreamToItsEnd) {
  LoopbackServer server("rtsp_test_server.py", {Clip()});
  OpenedStream opened = OpenStream(server.Address("rtsp", "/video"));
  ASSERT_TRUE(opened.source) << static_cast<int>(opened.failure.kind);
  EXPECT_EQ(opened.source->FrameCount(), 0) << "a live stream declares no end";
  const ReadToTheEnd read(*opened.source);
  EXPECT_EQ(read.last, FrameRead::kEnd);
  EXPECT_EQ(read.delivered + read.dropped + read.skipped, kClipFrames);
  EXPECT_GT(read.delivered, 0);
  for (const cv::Mat& frame : read.frames) ASSERT_EQ(frame.size(), cv::Size(320, 240));
  EXPECT_TRUE(std::is_sorted(read.times.begin(), read.times.end()));
  EXPECT_GT(read.times.back(), 1.5) << "the stream's own times, over two seconds";
}

TEST_F(StreamTest, EndsAnRtspStreamWhoseServerStopsWithTheFramesReceivedThenTheCause) {
  // A minute long: the server is told to stop long before its end.
  const std::string long_clip = *dir_ / "long.mkv";
  const CommandResult made =
      RunCommand("/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=160x120:r=25",
                                     "-frames:v", "1500", "-c:v", "libx264", "-preset", "ultrafast",
                                     "-g", "25", "-bf", "0", long_clip});
  ASSERT_EQ(made.status, 0) << made.err;
  LoopbackServer server("rtsp_test_server.py", {long_clip});
  OpenedStream opened = OpenStream(server.Address("rtsp", "/video"));
  ASSERT_TRUE(opened.source);
  cv::Mat frame;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(opened.source->NextFrame(frame), FrameRead::kFrame);
  server.Stop();
  const ReadToTheEnd read(*opened.source);
  EXPECT_EQ(read.last, FrameRead::kError);
  EXPECT_EQ(read.failure.kind, ReadFailure::Kind::kStreamClosed);
  EXPECT_LT(3 + read.delivered + read.dropped, 1500);
}

TEST_F(StreamTest, TellsAnRtspPathTheServerDoesNotHave) {
  LoopbackServer server("rtsp_test_server.py", {Clip()});
  const OpenedStream opened = OpenStream(server.Address("rtsp", "/otro"));
  EXPECT_FALSE(opened.source);
  EXPECT_EQ(opened.failure.kind, StreamOpenFailure::Kind::kNotFound);
}

TEST_F(StreamTest, ReadsAFileServedOverHttpToItsDeclaredEnd) {
  LoopbackServer server("http_test_server.py", {"file", Clip(), "video/x-matroska"});
  OpenedStream opened = OpenStream(server.Address("http", "/clip.mkv"));
  ASSERT_TRUE(opened.source) << static_cast<int>(opened.failure.kind);
  const ReadToTheEnd read(*opened.source);
  EXPECT_EQ(read.last, FrameRead::kEnd);
  EXPECT_EQ(read.delivered + read.dropped + read.skipped, kClipFrames);
}

TEST_F(StreamTest, ReadsMultipartMjpegInOrderUntilTheServerClosesTheConnection) {
  constexpr int kSent = 30;
  LoopbackServer server("http_test_server.py", Mjpeg(kSent, "close"));
  OpenedStream opened = OpenStream(server.Address("http", "/video.mjpg"));
  ASSERT_TRUE(opened.source) << static_cast<int>(opened.failure.kind);
  const ReadToTheEnd read(*opened.source);
  EXPECT_EQ(read.last, FrameRead::kError);
  EXPECT_EQ(read.failure.kind, ReadFailure::Kind::kStreamClosed);
  EXPECT_EQ(read.delivered + read.dropped, kSent);
  EXPECT_EQ(read.skipped, 0);
  EXPECT_GE(read.times.front(), 0);
  EXPECT_TRUE(std::is_sorted(read.times.begin(), read.times.end()))
      << "a time for each, as it came";
  // Frames are never delivered twice nor out of order, and the last one sent is delivered.
  int last = -1;
  for (const cv::Mat& frame : read.frames) {
    const int colour = ColourOf(frame);
    EXPECT_LE(cv::norm(frame, Colour(colour), cv::NORM_INF), 3) << "a frame of none of the colours";
    EXPECT_GT(colour, last) << "a frame delivered twice, or out of order";
    last = colour;
  }
  EXPECT_EQ(last, kSent - 1);
}

TEST_F(StreamTest, EndsAStreamWhoseServerStallsAfterTheFramesItSentWithTheWait) {
  constexpr int kSent = 4;
  LoopbackServer server("http_test_server.py", Mjpeg(kSent, "stall"));
  OpenedStream opened = OpenStream(server.Address("http", "/video.mjpg"), {10, 1});
  ASSERT_TRUE(opened.source) << static_cast<int>(opened.failure.kind);
  const ReadToTheEnd read(*opened.source);
  EXPECT_EQ(read.last, FrameRead::kError);
  EXPECT_EQ(read.failure.kind, ReadFailure::Kind::kStreamStalled);
  EXPECT_EQ(read.failure.waited_seconds, 1);
  EXPECT_EQ(read.delivered + read.dropped, kSent);
}

TEST_F(StreamTest, ReleasesAStreamAtOnceWhileItsReadWaits) {
  // A wait of an hour: were the read not interrupted, the test would hang.
  LoopbackServer server("http_test_server.py", Mjpeg(10, "stall"));
  OpenedStream opened = OpenStream(server.Address("http", "/video.mjpg"), {3600, 3600});
  ASSERT_TRUE(opened.source);
  cv::Mat frame;
  ASSERT_EQ(opened.source->NextFrame(frame), FrameRead::kFrame);
  ASSERT_TRUE(server.WaitForLine("sent 10"));
  opened.source.reset();
}

TEST_F(StreamTest, GivesUpOnAServerThatAcceptsButNeverAnswers) {
  LoopbackServer server("http_test_server.py", {"silent"});
  for (const char* scheme : {"rtsp", "http"}) {
    const OpenedStream opened = OpenStream(server.Address(scheme, "/video"), kShortWaits);
    EXPECT_FALSE(opened.source) << scheme;
    EXPECT_EQ(opened.failure.kind, StreamOpenFailure::Kind::kNoAnswer) << scheme;
    EXPECT_EQ(opened.failure.waited_seconds, 1) << scheme;
  }
}

TEST_F(StreamTest, TellsAPortWhereNothingListens) {
  const RefusingPort port;
  for (const char* scheme : {"rtsp", "http"}) {
    const std::string url =
        std::string(scheme) + "://127.0.0.1:" + std::to_string(port.port()) + "/video";
    EXPECT_EQ(OpenStream(url, kAnsweredWaits).failure.kind,
              StreamOpenFailure::Kind::kConnectionRefused)
        << scheme;
  }
}

TEST_F(StreamTest, NeverFollowsARedirectionToAnotherProtocol) {
  std::ofstream(*dir_ / "secreto.txt") << "secreto";
  for (const std::string& target :
       {"file://" + (*dir_ / "secreto.txt"), std::string("rtsp://127.0.0.1:1/x"),
        "concat:" + Clip() + "|" + Clip()}) {
    LoopbackServer server("http_test_server.py", {"redirect", target});
    const OpenedStream opened = OpenStream(server.Address("http", "/video"), kAnsweredWaits);
    EXPECT_FALSE(opened.source) << target;
    EXPECT_EQ(opened.failure.kind, StreamOpenFailure::Kind::kRefusedRedirect) << target;
  }
}

TEST_F(StreamTest, RefusesAPlaylistAndFetchesNothingItNames) {
  LoopbackServer segments("http_test_server.py", {"file", Clip(), "video/mp2t"});
  const std::string playlist = *dir_ / "lista.m3u8";
  std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n"
                          << segments.Address("http", "/segmento.ts") << "\n#EXTINF:2,\nfile://"
                          << Clip() << "\n#EXT-X-ENDLIST\n";
  LoopbackServer server("http_test_server.py", {"file", playlist, "application/vnd.apple.mpegurl"});
  const OpenedStream opened = OpenStream(server.Address("http", "/lista.m3u8"), kAnsweredWaits);
  EXPECT_FALSE(opened.source);
  EXPECT_EQ(opened.failure.kind, StreamOpenFailure::Kind::kPlaylist);
  server.Stop();
  segments.Stop();
  EXPECT_EQ(segments.NextLine(), "") << "a segment was asked for";
}

TEST_F(StreamTest, RefusesAnHttpsServerWhoseCertificateNoAuthorityVouchesFor) {
  const CommandResult made =
      RunCommand("/usr/bin/openssl",
                 {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                  "-days", "2", "-keyout", *dir_ / "clave.pem", "-out", *dir_ / "certificado.pem"});
  ASSERT_EQ(made.status, 0) << made.err;
  LoopbackServer server(
      "http_test_server.py",
      {"tls", *dir_ / "certificado.pem", *dir_ / "clave.pem", "file", Clip(), "video/x-matroska"});
  const OpenedStream opened = OpenStream(server.Address("https", "/clip.mkv"), kAnsweredWaits);
  EXPECT_FALSE(opened.source);
  EXPECT_EQ(opened.failure.kind, StreamOpenFailure::Kind::kNetwork);
  server.Stop();
  EXPECT_EQ(server.NextLine(), "") << "the request was sent over a connection not checked";
}

TEST_F(StreamTest, TellsAWebPageIsNoVideo) {
  const std::string page = *dir_ / "pagina.html";
  std::ofstream(page) << "<!DOCTYPE html><html><body><img src=\"video.mjpg\"></body></html>\n";
  LoopbackServer server("http_test_server.py", {"file", page, "text/html"});
  EXPECT_EQ(OpenStream(server.Address("http", "/"), kAnsweredWaits).failure.kind,
            StreamOpenFailure::Kind::kNotVideo);
}

TEST(OpenStream, RefusesAddressesOfOtherProtocolsOrWithNoServer) {
  for (const char* url : {"file:///etc/passwd", "concat:a.avi|b.avi", "pipe:0", "udp://127.0.0.1:9",
                          "rtsp://", "http:///x", "http://127.0.0.1:99999/x",
                          "http://127.0.0.1/x\r\nCookie: 1", "subfile:,,start,0,end,0,,:a.avi"}) {
    const OpenedStream opened = OpenStream(url, kAnsweredWaits);
    EXPECT_FALSE(opened.source) << url;
    EXPECT_EQ(opened.failure.kind, StreamOpenFailure::Kind::kRefusedAddress) << url;
  }
}

}  // namespace
