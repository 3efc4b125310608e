// Stand-ins for what a capture run (app/capture_loop.h) talks to: the panel and the image
// windows; the source's is testing/fake_frame_source.h. For tests and benchmarks only.
#ifndef APP_FAKE_CAPTURE_H_
#define APP_FAKE_CAPTURE_H_

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/capture_loop.h"
#include "app/fake_seams.h"
#include "testing/fake_frame_source.h"

/// A panel whose values the test sets, recording what the capture run asks of it.
struct FakeCapturePanel : CapturePanel {
  bool camera = true;
  rectangulos::AnalysisMode mode = rectangulos::AnalysisMode::kContours;
  int slider = rectangulos::kDefaultThreshold;
  std::optional<std::string> chosen_file;
  std::vector<std::string> messages;
  std::vector<bool> start_button_changes;
  int pending_message_calls = 0;
  /// Runs at every ProcessPendingMessages, with the call's number from 1: the test's handlers.
  std::function<void(int)> on_pending_messages;

  rectangulos::AnalysisSettings CurrentSettings() const override { return {mode, slider}; }
  bool CameraSelected() const override { return camera; }
  std::optional<std::string> ChooseFile() override { return chosen_file; }
  void SetStartButtonEnabled(bool enabled) override { start_button_changes.push_back(enabled); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ProcessPendingMessages() override {
    ++pending_message_calls;
    if (on_pending_messages) on_pending_messages(pending_message_calls);
  }
};

/// Image windows that keep every image and status text shown, in order, and answer key polls
/// from a script.
struct FakeImageWindows : ImageWindows {
  std::vector<std::pair<std::string, cv::Mat>> shown;
  /// Window and text of every status shown.
  std::vector<std::pair<std::string, std::string>> statuses;
  /// Keys returned by successive polls; -1 once the script runs out.
  std::deque<int> keys;
  int polls = 0;

  void ShowImage(const std::string& window, const cv::Mat& image) override {
    shown.emplace_back(window, image.clone());
  }
  void ShowStatus(const std::string& window, const std::string& text) override {
    statuses.emplace_back(window, text);
  }
  int PollKey(int) override {
    ++polls;
    if (keys.empty()) return -1;
    const int key = keys.front();
    keys.pop_front();
    return key;
  }
  /// The images shown in one window, in order.
  std::vector<cv::Mat> In(const std::string& window) const {
    std::vector<cv::Mat> images;
    for (const auto& [name, image] : shown) {
      if (name == window) images.push_back(image);
    }
    return images;
  }
};

#endif  // APP_FAKE_CAPTURE_H_
