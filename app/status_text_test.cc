#include "app/status_text.h"

#include <gtest/gtest.h>

namespace {

FrameDetections Found(int mode, int count) {
  FrameDetections detections;
  detections.mode = mode;
  for (int i = 0; i < count; ++i) {
    for (int vertex = 0; vertex < 4; ++vertex) detections.quads.emplace_back(i, vertex);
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

}  // namespace
