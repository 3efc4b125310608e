// Busca los rectángulos de un fotograma dibujado aquí, un rectángulo oscuro sobre fondo claro,
// y escribe los vértices de cada uno, un rectángulo por línea: el modo de contornos halla cada
// contorno varias veces, y DistinctQuadrilaterals deja uno.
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
