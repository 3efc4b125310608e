// Edge images that the Hough transforms are held to OpenCV's on: real footage and photographs,
// and extreme shapes and densities. For tests.
#ifndef TESTING_EDGE_FIXTURES_H_
#define TESTING_EDGE_FIXTURES_H_

#include <opencv2/core.hpp>
#include <string>
#include <vector>

/// An edge image and what it is, for the failure messages.
struct Edges {
  std::string what;
  cv::Mat edges;
};

/// The edges of every twelfth frame of the sample clip and of the photographs, at the clip's
/// size and at 1280 x 720.
std::vector<Edges> RealEdges();

/// Edge images of extreme shapes and densities: strips one or two pixels across, random edges
/// on one pixel in two, and an empty one.
std::vector<Edges> OddEdges();

#endif  // TESTING_EDGE_FIXTURES_H_
