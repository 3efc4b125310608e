#include "cli/progress_report.h"

#include <unistd.h>

#include "text/spanish_decimal.h"

namespace {

// "1 fotograma", "2 fotogramas".
std::string Frames(long count) {
  return std::to_string(count) + (count == 1 ? " fotograma" : " fotogramas");
}

std::string Rate(long frames, double seconds) {
  return OneDecimal(seconds > 0 ? frames / seconds : 0) + " fotogramas/s";
}

// Erases the rest of the terminal line, left over from a longer progress line.
constexpr const char* kEraseToEndOfLine = "\033[K";

}  // namespace

std::string ProgressLine(long done, long total, double seconds) {
  const std::string counted =
      total > 0 ? std::to_string(done) + " de " + Frames(total) : Frames(done);
  return counted + ", " + Rate(done, seconds);
}

std::string SummaryLine(long frames, double seconds, long skipped) {
  const std::string line =
      Frames(frames) + " en " + OneDecimal(seconds) + " s (" + Rate(frames, seconds) + ")";
  if (skipped == 0) return line;
  return line + "; " + std::to_string(skipped) +
         (skipped == 1 ? " fotograma dañado omitido" : " fotogramas dañados omitidos");
}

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

void ProgressReport::Finish(long done, long skipped, const std::string& note) {
  Erase();
  std::fprintf(stream_, "%s%s\n", note.c_str(), SummaryLine(done, Seconds(), skipped).c_str());
}

double ProgressReport::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}
