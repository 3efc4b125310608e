// How far a headless run has got, told on standard error: a progress line rewritten in place
// while it runs (only on a terminal) and one summary line at the end, in the words of
// text/progress_messages.h. Used on one thread.
#ifndef CLI_RUN_PROGRESS_REPORT_H_
#define CLI_RUN_PROGRESS_REPORT_H_

#include <chrono>
#include <cstdio>
#include <string>

/// Times a run from its construction and reports on a stream (standard error).
class ProgressReport {
 public:
  /// total is the number of frames expected, 0 when unknown.
  ProgressReport(long total, std::FILE* stream);
  /// Called after each frame; on a terminal, rewrites the progress line at the first frame and
  /// then a few times a second.
  void FrameDone(long done);
  /// Removes the progress line, so that another message can take its place.
  void Erase();
  /// Replaces the progress line with the summary of done frames and skipped damaged ones,
  /// prefixed by note and followed by passed_over (PassedOverText) when not empty.
  void Finish(long done, long skipped, const std::string& note = "",
              const std::string& passed_over = "");

 private:
  double Seconds() const;

  long total_;
  std::FILE* stream_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // Below zero, so that the first frame is shown.
  double last_shown_ = -1;
};

#endif  // CLI_RUN_PROGRESS_REPORT_H_
