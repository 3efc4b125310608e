#include "cli/batch/archive_status.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/batch/archive_input.h"
#include "cli/batch/archive_run.h"
#include "cli/runtime/failure_report.h"
#include "cli/runtime/signals.h"
#include "text/name_characters.h"
#include "text/progress_messages.h"

namespace {

// The inputs of settings and, when they are there, the directory, through done; the exit status
// of a list or a directory that could not be read, without calling done.
template <typename Done>
int WithStandings(const RunSettings& settings, Done done) {
  const InputList inputs = AllInputs(settings);
  if (inputs.end != InputList::End::kRead) return ListNotRead(inputs, *settings.list);
  const std::unique_ptr<OutputDirectory> directory =
      OutputDirectory::OpenExisting(*settings.directory);
  if (!directory && errno != ENOENT) return Fail(Failure::DirectoryUnread(*settings.directory));
  // The crops' directory not there holds no crop: only inputs that had none are done.
  std::unique_ptr<OutputDirectory> crops;
  if (settings.crops && !(crops = OutputDirectory::OpenExisting(*settings.crops)) &&
      errno != ENOENT) {
    return Fail(Failure::DirectoryUnread(*settings.crops));
  }
  std::vector<InputStanding> standings;
  for (const std::string& input : inputs.paths) {
    standings.push_back(StandingOf(directory.get(), input, settings, crops.get()));
  }
  // An input read for its digest when the interrupt came was taken as not done: nothing is told.
  if (Interrupted()) {
    std::fprintf(stderr, "%s\n", kCheckInterruptedMessage);
    return kInterruptedStatus;
  }
  return done(inputs.paths, standings);
}

// Whether standard output took everything; the failure told when not.
int Flushed() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return Fail(Failure::Write("-", errno));
}

}  // namespace

InputStanding StandingOf(const OutputDirectory* directory, const std::string& input,
                         const RunSettings& settings, const OutputDirectory* crops) {
  InputStanding standing;
  if (!directory) return standing;
  const OutputNames names = OutputNamesFor(input, settings);
  if (OutputsDone(*directory, input, names, settings, crops)) {
    standing.state = InputStanding::State::kDone;
    return standing;
  }
  const std::optional<std::string> reason =
      directory->ReadSmallFile(names.failure, kMaxFailureBytes);
  if (reason) {
    standing.state = InputStanding::State::kFailed;
    standing.reason = reason->substr(0, reason->find_last_not_of('\n') + 1);
  }
  return standing;
}

int ListPending(const RunSettings& settings) {
  return WithStandings(settings, [](const std::vector<std::string>& inputs,
                                    const std::vector<InputStanding>& standings) {
    std::vector<const std::string*> pending;
    for (size_t i = 0; i < inputs.size(); ++i) {
      if (standings[i].state == InputStanding::State::kDone) continue;
      // A line break in a path would make two lines of one input, or one of two.
      if (inputs[i].find('\n') != std::string::npos) {
        return Fail(Failure::PathWithNewline(inputs[i]));
      }
      pending.push_back(&inputs[i]);
    }
    // On a terminal the list is for a reader, who must see nothing that acts on it (as ls
    // shows names there); anywhere else it is for a tool, which must get each path as it is.
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    for (const std::string* input : pending) {
      std::printf("%s\n", (terminal ? ShownText(*input) : *input).c_str());
    }
    return Flushed();
  });
}

int ReportStanding(const RunSettings& settings) {
  return WithStandings(settings, [](const std::vector<std::string>& inputs,
                                    const std::vector<InputStanding>& standings) {
    long done = 0, pending = 0;
    std::vector<std::string> failed;
    for (size_t i = 0; i < inputs.size(); ++i) {
      const InputStanding& standing = standings[i];
      done += standing.state == InputStanding::State::kDone;
      pending += standing.state == InputStanding::State::kPending;
      // The reason was written by whoever could write the directory: nothing in it may act
      // on a terminal.
      if (standing.state == InputStanding::State::kFailed) {
        failed.push_back(ShownPath(inputs[i]) + ": " + ShownText(standing.reason));
      }
    }
    std::printf(
        "%s\n",
        StandingLine(done, inputs.size(), static_cast<long>(failed.size()), pending).c_str());
    if (!failed.empty()) std::printf("%s\n", FailedHeading(failed.size()).c_str());
    for (const std::string& line : failed) std::printf("  %s\n", line.c_str());
    const int status = Flushed();
    return status != 0 || done == static_cast<long>(inputs.size()) ? status : 1;
  });
}
