#include "cli/outputs/video_encoders.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <vector>

using rectangulos::FrameAnalysis;

namespace {

// The photograph at size, moved by shift pixels, so that every frame differs.
cv::Mat Photograph(cv::Size size, int shift) {
  const cv::Mat photo = cv::imread(RECTANGULOS_MEDIA_DIR "/chambord_castle_640x480.jpg");
  cv::Mat scaled;
  cv::resize(photo(cv::Rect(shift, shift, 600, 440)), scaled, size, 0, 0, cv::INTER_AREA);
  return scaled;
}

// The frame's images as the analysis draws them: the annotated colour and the edges grey,
// stored as BGR.
FrameAnalysis Drawn(cv::Size size, int shift) {
  FrameAnalysis found;
  found.annotated = Photograph(size, shift);
  cv::Mat edges;
  cv::Canny(found.annotated, edges, 50, 150);
  cv::cvtColor(edges, found.edges, cv::COLOR_GRAY2BGR);
  return found;
}

// The BGR image encoded alone, scaled to size, by an encoder of its own.
std::vector<uchar> EncodedAlone(const cv::Mat& colour, cv::Size size) {
  cv::Mat fitted;
  cv::resize(colour, fitted, size);
  std::vector<uchar> jpeg;
  const std::unique_ptr<JpegEncoder> encoder = JpegEncoder::Create(size);
  EXPECT_TRUE(encoder && encoder->Encode(colour.size() == size ? colour : fitted, jpeg));
  return jpeg;
}

TEST(VideoEncoders, EncodingOnSeveralThreadsAtOnceGivesTheBytesOfEachImageEncodedAlone) {
  // Even and odd sizes, and frames larger than the first, scaled to its size.
  const struct {
    cv::Size video, frame;
  } cases[] = {{{320, 240}, {320, 240}}, {{333, 217}, {333, 217}}, {{160, 120}, {200, 150}}};
  constexpr int kThreads = 3, kFramesEach = 4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    VideoEncoders encoders(true, true);
    encoders.Start(c.video);
    std::vector<FrameAnalysis> frames;
    for (int i = 0; i < kThreads * kFramesEach; ++i) frames.push_back(Drawn(c.frame, i));
    std::vector<FrameVideos> videos(frames.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (size_t i = t; i < frames.size(); i += kThreads) encoders.Encode(frames[i], videos[i]);
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < frames.size(); ++i) {
      for (const VideoKind kind : {VideoKind::kAnnotated, VideoKind::kEdges}) {
        const VideoImage& image = videos[i][static_cast<int>(kind)];
        const cv::Mat& drawn = kind == VideoKind::kEdges ? frames[i].edges : frames[i].annotated;
        EXPECT_FALSE(image.failed);
        EXPECT_EQ(image.size, c.video);
        EXPECT_TRUE(image.jpeg == EncodedAlone(drawn, c.video)) << i;
      }
    }
  }
}

TEST(VideoEncoders, EncodesOnlyTheVideosWrittenAndTheImagesDrawn) {
  const cv::Size size(64, 48);
  FrameAnalysis annotated_only = Drawn(size, 0);
  annotated_only.edges.release();
  const struct {
    bool annotated, edges;
    const FrameAnalysis found;
    bool annotated_encoded, edges_encoded;
  } cases[] = {
      {true, false, Drawn(size, 0), true, false},
      {false, true, Drawn(size, 0), false, true},
      {true, true, annotated_only, true, false},
  };
  for (const auto& c : cases) {
    VideoEncoders encoders(c.annotated, c.edges);
    EXPECT_EQ(encoders.count(), c.annotated + c.edges);
    encoders.Start(size);
    // What a slot held from an earlier frame is not kept.
    FrameVideos videos;
    for (VideoImage& image : videos) image.jpeg = {1, 2, 3};
    encoders.Encode(c.found, videos);
    EXPECT_EQ(!videos[0].jpeg.empty(), c.annotated_encoded);
    EXPECT_EQ(!videos[1].jpeg.empty(), c.edges_encoded);
  }
}

}  // namespace
