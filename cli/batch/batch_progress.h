// How far a run over many inputs has got, told on standard error: the line of each input as it
// ends and, on a terminal only, a progress line below them rewritten in place ("3 de 12
// archivos · 45,2 fotogramas/s · quedan 2 min 10 s"). Thread-safe: the workers that run the
// inputs report to one object, owned by the run.
#ifndef CLI_BATCH_BATCH_PROGRESS_H_
#define CLI_BATCH_BATCH_PROGRESS_H_

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "locks/mutex.h"

/// Seconds left for the whole run, from the frames done so far and the frames expected of the
/// inputs started; the inputs not started yet are taken to be as long as those started.
/// Nothing before any frame is done or when no input told its length.
std::optional<double> SecondsLeft(long frames_done, double seconds, long frames_expected,
                                  long files_started, long files_total);

/// The report of one run over files_total inputs.
class BatchProgress {
 public:
  /// files_done of files_total are done already (skipped); the time left is for the others.
  BatchProgress(long files_total, long files_done, std::FILE* stream);
  /// An input began, expected to have frames frames (0 when unknown).
  void InputStarted(long frames);
  /// One more frame was analysed.
  void FrameDone();
  /// An input ended (done, skipped or failed), told by line.
  void InputEnded(const std::string& line);
  /// Removes the progress line before the last lines of the run.
  void Erase();

 private:
  void Show(bool now) REQUIRES(mutex_);

  Mutex mutex_;
  const long files_total_;
  // Guarded though never changed, so that the lines of two threads never mix.
  std::FILE* const stream_ GUARDED_BY(mutex_);
  const bool terminal_;
  long files_done_ GUARDED_BY(mutex_);
  const long files_to_do_;
  long files_started_ GUARDED_BY(mutex_) = 0;
  long frames_done_ GUARDED_BY(mutex_) = 0;
  long frames_expected_ GUARDED_BY(mutex_) = 0;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double last_shown_ GUARDED_BY(mutex_) = -1;
};

#endif  // CLI_BATCH_BATCH_PROGRESS_H_
