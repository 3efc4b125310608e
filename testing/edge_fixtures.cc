#include "testing/edge_fixtures.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "analysis/edges/edge_stage.h"

using analysis::DetectEdges;

namespace {

const std::string kMedia = RECTANGULOS_MEDIA_DIR;

}  // namespace

std::vector<Edges> RealEdges() {
  std::vector<Edges> all;
  cv::VideoCapture clip(kMedia + "/brandenburg_gate_zoomout_640x480.avi");
  cv::Mat frame;
  for (int i = 0; clip.read(frame); ++i) {
    if (i % 12 == 0) all.push_back({"clip frame " + std::to_string(i), DetectEdges(frame)});
  }
  for (const char* name :
       {"chambord_castle_640x480.jpg", "lincoln_memorial_640x343.jpg", "raccoon_640x480.jpg"}) {
    const cv::Mat photo = cv::imread(kMedia + "/" + name);
    cv::Mat large;
    cv::resize(photo, large, cv::Size(1280, 720));
    all.push_back({name, DetectEdges(photo)});
    all.push_back({std::string(name) + " 1280x720", DetectEdges(large)});
  }
  return all;
}

std::vector<Edges> OddEdges() {
  std::vector<Edges> all;
  cv::RNG rng(11);
  for (cv::Size size : {cv::Size(1, 300), cv::Size(300, 1), cv::Size(2, 4096), cv::Size(4096, 2),
                        cv::Size(1, 1), cv::Size(320, 240)}) {
    cv::Mat edges(size, CV_8UC1);
    rng.fill(edges, cv::RNG::UNIFORM, 0, 2);
    edges *= 255;
    all.push_back(
        {"random " + std::to_string(size.width) + "x" + std::to_string(size.height), edges});
  }
  all.push_back({"empty", cv::Mat(50, 70, CV_8UC1, cv::Scalar(0))});
  return all;
}
