// The real frames the benchmark runs on: frames of the sample clip and the sample photographs,
// scaled to the frame size under test.
#ifndef BENCH_BENCH_FRAMES_H_
#define BENCH_BENCH_FRAMES_H_

#include <opencv2/core.hpp>
#include <string>
#include <vector>

/// Every tenth frame of the Brandenburg Gate clip and the three photographs, scaled to size.
std::vector<cv::Mat> LoadBenchFrames(cv::Size size);

/// One line naming the media LoadBenchFrames uses.
std::string BenchFramesDescription();

#endif  // BENCH_BENCH_FRAMES_H_
