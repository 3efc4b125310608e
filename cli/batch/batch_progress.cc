#include "cli/batch/batch_progress.h"

#include <unistd.h>

#include <algorithm>

#include "text/progress_messages.h"

namespace {

// Erases the rest of the terminal line, left over from a longer progress line.
constexpr const char* kEraseToEndOfLine = "\033[K";

}  // namespace

std::optional<double> SecondsLeft(long frames_done, double seconds, long frames_expected,
                                  long files_started, long files_total) {
  if (frames_done <= 0 || frames_expected <= 0 || files_started <= 0 || seconds <= 0) {
    return std::nullopt;
  }
  const double all_frames = static_cast<double>(frames_expected) * files_total / files_started;
  return std::max(0.0, all_frames - frames_done) * seconds / frames_done;
}

BatchProgress::BatchProgress(long files_total, long files_done, std::FILE* stream)
    : files_total_(files_total),
      stream_(stream),
      terminal_(isatty(fileno(stream))),
      files_done_(files_done),
      files_to_do_(files_total - files_done) {}

void BatchProgress::InputStarted(long frames) {
  const MutexLock lock(mutex_);
  ++files_started_;
  frames_expected_ += std::max(0L, frames);
}

void BatchProgress::FrameDone() {
  const MutexLock lock(mutex_);
  ++frames_done_;
  Show(false);
}

void BatchProgress::InputEnded(const std::string& line) {
  const MutexLock lock(mutex_);
  ++files_done_;
  if (terminal_) std::fprintf(stream_, "\r%s", kEraseToEndOfLine);
  std::fprintf(stream_, "%s\n", line.c_str());
  Show(true);
}

void BatchProgress::Erase() {
  const MutexLock lock(mutex_);
  if (terminal_) std::fprintf(stream_, "\r%s", kEraseToEndOfLine);
  std::fflush(stream_);
}

void BatchProgress::Show(bool now) {
  if (!terminal_) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (!now && seconds - last_shown_ < 0.25) return;
  last_shown_ = seconds;
  const std::optional<double> left =
      SecondsLeft(frames_done_, seconds, frames_expected_, files_started_, files_to_do_);
  const double rate = seconds > 0 ? frames_done_ / seconds : 0;
  std::fprintf(stream_, "\r%s%s", BatchProgressLine(files_done_, files_total_, rate, left).c_str(),
               kEraseToEndOfLine);
  std::fflush(stream_);
}
