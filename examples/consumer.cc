// Finds the rectangles in a frame drawn here, a dark rectangle on a light background, and prints
// the vertices of each, one rectangle a line: the contours mode finds each outline several times,
// which DistinctQuadrilaterals makes one.
#include <rectangulos/analysis.h>

#include <iostream>

int main() {
  cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(200, 200, 200));
  frame(cv::Rect(60, 50, 140, 100)).setTo(cv::Scalar(30, 30, 30));
  const rectangulos::FrameAnalysis found =
      rectangulos::Analyse(frame, {rectangulos::AnalysisMode::kContours, 40});
  const rectangulos::QuadList quads = rectangulos::DistinctQuadrilaterals(found.quads);
  for (size_t i = 0; i < quads.size(); ++i) {
    std::cout << quads[i].x << ',' << quads[i].y << (i % 4 == 3 ? '\n' : ' ');
  }
}
