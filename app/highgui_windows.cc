#include "app/highgui_windows.h"

#include <opencv2/highgui.hpp>

void HighguiWindows::ShowImage(const std::string& window, const cv::Mat& image) {
  // Flags 0: not auto-sized; does nothing when the window exists.
  cv::namedWindow(window, 0);
  cv::imshow(window, image);
}

void HighguiWindows::ShowStatus(const std::string& window, const std::string& text) {
  // Delay 0: the text stays until the next one.
  cv::displayStatusBar(window, text, 0);
}

int HighguiWindows::PollKey(int delay_ms) { return cv::waitKey(delay_ms); }
