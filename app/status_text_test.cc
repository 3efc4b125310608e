#include "app/status_text.h"

#include <gtest/gtest.h>

using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;

namespace {

// A 60 x 40 rectangle with its top-left corner at (x, y), corners clockwise from there.
std::vector<cv::Point> Rectangle(int x, int y) {
  return {{x, y}, {x + 60, y}, {x + 60, y + 40}, {x, y + 40}};
}

// count rectangles far apart, count lines and count segments.
FrameAnalysis Found(int mode, int count) {
  FrameAnalysis detections;
  detections.mode = static_cast<AnalysisMode>(mode);
  for (int i = 0; i < count; ++i) {
    for (cv::Point corner : Rectangle(100 * i, 0)) detections.quads.push_back(corner);
    detections.lines.emplace_back(i, 0.5f);
    detections.segments.emplace_back(0, i, 10, i);
  }
  return detections;
}

TEST(StatusText, CountsWhatTheModeFindsWithTheRate) {
  const struct Case {
    int mode;
    int count;
    std::optional<double> rate;
    const char* text;
  } cases[] = {
      {0, 3, 28.44, "3 rectángulos · 28,4 fps"}, {0, 1, 28.45, "1 rectángulo · 28,5 fps"},
      {0, 0, 9.96, "0 rectángulos · 10,0 fps"},  {1, 12, 30.06, "12 líneas · 30,1 fps"},
      {1, 1, 0.04, "1 línea · 0,0 fps"},         {2, 5, 125, "5 segmentos · 125,0 fps"},
      {2, 1, 7.5, "1 segmento · 7,5 fps"},       {3, 2, 15, "2 líneas · 15,0 fps"},
      {3, 1, std::nullopt, "1 línea"},           {0, 4, std::nullopt, "4 rectángulos"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusText(Found(c.mode, c.count), c.rate), c.text) << c.mode << " " << c.count;
  }
}

TEST(StatusText, CountsARectangleFoundSeveralTimesOnceAndSaysHowOftenItWasFound) {
  FrameAnalysis detections = Found(0, 2);
  for (cv::Point corner : Rectangle(3, 2)) detections.quads.push_back(corner);
  for (cv::Point corner : Rectangle(100, 0)) detections.quads.push_back(corner);
  for (cv::Point corner : Rectangle(0, 0)) detections.quads.push_back(corner);
  EXPECT_EQ(StatusText(detections, 24.3), "2 rectángulos (5 hallazgos) · 24,3 fps");
}

TEST(StatusText, CountsTheStableObjectsAfterWhatWasFoundWhenTracking) {
  const struct Case {
    int mode;
    size_t objects;
    std::optional<double> rate;
    const char* text;
  } cases[] = {
      {0, 2, 28.44, "3 rectángulos · 2 objetos · 28,4 fps"},
      {0, 1, std::nullopt, "3 rectángulos · 1 objeto"},
      {1, 0, 30, "3 líneas · 0 objetos · 30,0 fps"},
      {2, 3, 1, "3 segmentos · 3 objetos · 1,0 fps"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusText(Found(c.mode, 3), c.rate, c.objects), c.text) << c.text;
  }
}

TEST(ClosingStatusText, SaysHowTheRunEndedHowManyFramesItShowedAndTheirAverageRate) {
  const struct Case {
    RunEnding ending;
    size_t frames;
    std::optional<double> rate;
    const char* text;
  } cases[] = {
      {RunEnding::kStopped, 60, 24.34, "Detenido · 60 fotogramas · 24,3 fps de media"},
      {RunEnding::kSourceEnded, 60, 81.96, "Fin del vídeo · 60 fotogramas · 82,0 fps de media"},
      {RunEnding::kSourceEnded, 1, std::nullopt, "Fin del vídeo · 1 fotograma"},
      {RunEnding::kStopped, 2, 0.5, "Detenido · 2 fotogramas · 0,5 fps de media"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClosingStatusText(c.ending, c.frames, c.rate), c.text) << c.text;
  }
}

}  // namespace
