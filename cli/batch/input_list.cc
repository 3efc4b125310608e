#include "cli/batch/input_list.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

#include "cli/runtime/signals.h"

namespace {

// UTF-8's byte-order mark, which some editors put at a text file's start.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Opened without waiting for a writer, as opening a FIFO would: that wait is ReadAll's, which
// an interrupt ends.
int OpenList(const std::string& path) {
  if (path == "-") return STDIN_FILENO;
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool InterruptCame() { return Interrupted() || InterruptPending(); }

// Reads fd into parser to its end, a refusal, an error or an interrupt. The interrupts are held
// back, and taken (taking) only while it waits for input: one that comes outside the wait is
// then delivered at once instead of being missed until input comes.
InputList::End ReadAll(int fd, ListParser& parser, const sigset_t& taking) {
  char buffer[65536];
  while (!InterruptCame()) {
    pollfd wanted = {fd, POLLIN, 0};
    const int ready = ppoll(&wanted, 1, nullptr, &taking);
    if (ready < 0 && errno != EINTR) return InputList::End::kCannotRead;
    if (ready <= 0) continue;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return parser.End() ? InputList::End::kRead : InputList::End::kRefused;
    // A FIFO whose writer has not written yet says so (EAGAIN) instead of waiting.
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return InputList::End::kCannotRead;
    if (!parser.Add({buffer, static_cast<size_t>(got)})) return InputList::End::kRefused;
  }
  return InputList::End::kInterrupted;
}

}  // namespace

bool ListParser::Add(std::string_view piece) {
  if (refusal_) return false;
  bytes_ += piece.size();
  if (bytes_ > bounds_.mebibytes << 20) {
    return Refuse(ListRefusal::Kind::kTooManyMebibytes, bounds_.mebibytes);
  }
  if (!SkipByteOrderMark(piece)) return false;
  for (size_t end; (end = piece.find('\n')) != std::string_view::npos;
       piece.remove_prefix(end + 1)) {
    if (!AddToLine(piece.substr(0, end)) || !EndLine()) return false;
  }
  return AddToLine(piece);
}

bool ListParser::End() {
  if (refusal_ || !GiveBackMarkBytes()) return false;
  return line_.empty() || EndLine();
}

bool ListParser::SkipByteOrderMark(std::string_view& piece) {
  while (!past_mark_ && !piece.empty() && piece.front() == kByteOrderMark[mark_bytes_]) {
    piece.remove_prefix(1);
    past_mark_ = ++mark_bytes_ == kByteOrderMark.size();
  }
  return piece.empty() || GiveBackMarkBytes();
}

// Bytes that began like the mark but were not one are the first path's.
bool ListParser::GiveBackMarkBytes() {
  if (past_mark_) return true;
  past_mark_ = true;
  return AddToLine(kByteOrderMark.substr(0, mark_bytes_));
}

bool ListParser::AddToLine(std::string_view part) {
  if (part.find('\0') != std::string_view::npos) {
    return RefuseLine(ListRefusal::Kind::kNulByte, 0);
  }
  // One byte more than a line may hold: the "\r" of a "\r\n" yet to come.
  if (line_.size() + part.size() > bounds_.line_bytes + 1) {
    return RefuseLine(ListRefusal::Kind::kLineTooLong, bounds_.line_bytes);
  }
  line_.append(part);
  return true;
}

bool ListParser::EndLine() {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_.size() > bounds_.line_bytes) {
    return RefuseLine(ListRefusal::Kind::kLineTooLong, bounds_.line_bytes);
  }
  if (++lines_ > bounds_.lines) return Refuse(ListRefusal::Kind::kTooManyLines, bounds_.lines);
  if (!line_.empty()) paths_.push_back(line_);
  line_.clear();
  return true;
}

bool ListParser::RefuseLine(ListRefusal::Kind kind, size_t bound) {
  return Refuse(kind, bound, lines_ + 1);
}

bool ListParser::Refuse(ListRefusal::Kind kind, size_t bound, size_t line) {
  refusal_ = ListRefusal{kind, bound, line};
  return false;
}

InputList ReadInputList(const std::string& path, ListBounds bounds) {
  InputList list;
  const int fd = OpenList(path);
  if (fd < 0) {
    list.end = InputList::End::kCannotRead;
    return list;
  }
  // Held back while reading, so that one cannot come between a look at Interrupted and a read
  // that would then wait for input.
  const sigset_t interrupts = InterruptSignals();
  sigset_t taking;
  pthread_sigmask(SIG_BLOCK, &interrupts, &taking);
  ListParser parser(bounds);
  list.end = ReadAll(fd, parser, taking);
  // An interrupt that came is delivered here, for the rest of the run to see.
  pthread_sigmask(SIG_SETMASK, &taking, nullptr);
  if (fd != STDIN_FILENO) close(fd);
  list.paths = std::move(parser.paths());
  list.refusal = parser.refusal();
  return list;
}
