// Stand-ins for the panel program's analysis seams (app/analysis_seams.h), beside them: a panel
// with values the test sets, and a display that keeps a copy of the last image shown in each
// window. For tests and benchmarks only.
#ifndef APP_FAKE_SEAMS_H_
#define APP_FAKE_SEAMS_H_

#include <map>
#include <string>

#include "app/analysis_seams.h"

/// Panel values set directly by the test.
struct FakePanel : AnalysisPanel {
  rectangulos::AnalysisMode mode = rectangulos::AnalysisMode::kContours;
  int slider = rectangulos::kDefaultThreshold;
  rectangulos::AnalysisSettings CurrentSettings() const override { return {mode, slider}; }
};

/// Remembers the last image of every window and how often each was shown.
struct RecordingDisplay : ImageDisplay {
  std::map<std::string, cv::Mat> images;
  std::map<std::string, int> show_count;
  void ShowImage(const std::string& window, const cv::Mat& image) override {
    images[window] = image.clone();
    ++show_count[window];
  }
};

#endif  // APP_FAKE_SEAMS_H_
