// Finds the quadrilaterals in a frame drawn here, a dark rectangle on a light background, and
// prints the vertices of each, one quadrilateral a line.
#include <rectangulos/analysis.h>

#include <iostream>

int main() {
  cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(200, 200, 200));
  frame(cv::Rect(60, 50, 140, 100)).setTo(cv::Scalar(30, 30, 30));
  const FrameAnalysis found = Analyse(frame, {AnalysisMode::kContours, 40});
  for (size_t i = 0; i < found.quads.size(); ++i) {
    std::cout << found.quads[i].x << ',' << found.quads[i].y << (i % 4 == 3 ? '\n' : ' ');
  }
}
