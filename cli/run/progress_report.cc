#include "cli/run/progress_report.h"

#include <unistd.h>

#include "text/progress_messages.h"

namespace {

// Erases the rest of the terminal line, left over from a longer progress line.
constexpr const char* kEraseToEndOfLine = "\033[K";

}  // namespace

ProgressReport::ProgressReport(long total, std::FILE* stream)
    : total_(total), stream_(stream), terminal_(isatty(fileno(stream))) {}

void ProgressReport::FrameDone(long done) {
  const double seconds = Seconds();
  if (!terminal_ || seconds - last_shown_ < 0.25) return;
  last_shown_ = seconds;
  std::fprintf(stream_, "\r%s%s", ProgressLine(done, total_, seconds).c_str(), kEraseToEndOfLine);
  std::fflush(stream_);
}

void ProgressReport::Erase() {
  if (terminal_) std::fprintf(stream_, "\r%s", kEraseToEndOfLine);
}

void ProgressReport::Finish(long done, long skipped, const std::string& note,
                            const std::string& passed_over) {
  Erase();
  std::fprintf(stream_, "%s%s%s\n", note.c_str(), SummaryLine(done, Seconds(), skipped).c_str(),
               passed_over.c_str());
}

double ProgressReport::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}
