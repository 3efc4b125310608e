// PNG images of the crops (--recortes), encoded by FFmpeg's PNG encoder: the command already loads
// FFmpeg for its videos, and OpenCV's encoder would load imgcodecs and the image libraries behind
// it. Pure function, any thread.
#ifndef CLI_OUTPUTS_PNG_ENCODER_H_
#define CLI_OUTPUTS_PNG_ENCODER_H_

#include <opencv2/core.hpp>
#include <vector>

/// image, 8-bit BGR, as the bytes of a PNG file (8-bit RGB); false for another image or when
/// FFmpeg fails.
bool EncodePng(const cv::Mat& image, std::vector<uchar>& png);

#endif  // CLI_OUTPUTS_PNG_ENCODER_H_
