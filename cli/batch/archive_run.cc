#include "cli/batch/archive_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "cli/batch/archive_input.h"
#include "cli/batch/input_list.h"
#include "cli/run/frame_budget.h"
#include "cli/run/single_run.h"
#include "cli/runtime/failure_report.h"
#include "cli/runtime/signals.h"
#include "process/frame_memory.h"
#include "text/name_characters.h"
#include "text/progress_messages.h"
#include "video/usable_cpus.h"

using analysis::FrameAnalyser;

namespace {

// One input and what became of it.
struct Item {
  std::string input;
  OutputNames names;
  bool done_before = false;
  bool ran = false;
  InputOutcome outcome;
};

}  // namespace

InputList AllInputs(const RunSettings& settings) {
  InputList all;
  if (settings.list) all = ReadInputList(*settings.list);
  if (all.end != InputList::End::kRead) return all;
  std::vector<std::string> inputs = settings.inputs;
  inputs.insert(inputs.end(), all.paths.begin(), all.paths.end());
  std::set<std::string> seen;
  all.paths.clear();
  for (const std::string& input : inputs) {
    if (seen.insert(input).second) all.paths.push_back(input);
  }
  return all;
}

int ListNotRead(const InputList& list, const std::string& path) {
  switch (list.end) {
    case InputList::End::kInterrupted:
      std::fprintf(stderr, "%s\n", ListInterruptedMessage(path).c_str());
      return kInterruptedStatus;
    case InputList::End::kRefused:
      return Fail(Failure::ListRefused(path, *list.refusal));
    case InputList::End::kCannotRead:
    case InputList::End::kRead:
      break;
  }
  return Fail(Failure::ListUnread(path));
}

namespace {

// The items to run; an input whose outputs would take the names of an earlier one's fails
// instead of overwriting them. With 128 bits of the path's SHA-256 in each name, only a true
// collision of the digest does that, which no archive will meet; refused all the same.
std::vector<Item> Plan(const std::vector<std::string>& inputs, const OutputDirectory& directory,
                       const OutputDirectory* crops, const RunSettings& settings) {
  std::vector<Item> items;
  std::map<std::string, std::string> owner;
  for (const std::string& input : inputs) {
    Item item{input, OutputNamesFor(input, settings), false, false, {}};
    const auto [taken, fresh] = owner.emplace(item.names.json, input);
    if (!fresh) {
      item.outcome.failure = Failure::NamesTaken(taken->second);
    } else {
      item.done_before = OutputsDone(directory, input, item.names, settings, crops);
      // Failed once on a host whose outputs were brought back with those of a later success.
      if (item.done_before) directory.RemoveEntry(item.names.failure);
    }
    items.push_back(item);
  }
  return items;
}

std::string LineOf(const Item& item) {
  const InputOutcome& outcome = item.outcome;
  std::string what;
  if (item.done_before) {
    what = kDoneBeforeText;
  } else if (outcome.failure) {
    what = FailureMessage(*outcome.failure);
  } else {
    what = InputDoneText(outcome.interrupted, outcome.frames, outcome.seconds, outcome.skipped) +
           PassedOverText(0, outcome.other_files);
  }
  return ShownPath(item.input) + ": " + what;
}

// Runs the items not done before on workers, --trabajos or one per usable CPU, each taking the next
// one until none is left or the run is interrupted. A worker starts an item only within the
// process's memory budget (cli/run/frame_budget.h), and runs it on a thread of its own, whose
// working buffers for the analysis end with it instead of staying, at the item's size, with the
// worker; the item holds its bytes of the budget until that thread has ended.
void RunItems(std::vector<Item>& items, const OutputDirectory& directory,
              const OutputDirectory* crops, const RunSettings& settings,
              const FrameAnalyser& analyse, BatchProgress& progress) {
  std::vector<Item*> to_do;
  for (Item& item : items) {
    if (!item.done_before && !item.outcome.failure) to_do.push_back(&item);
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; !Interrupted() && (i = next++) < to_do.size();) {
      Item& item = *to_do[i];
      FrameBudget::File file;
      FrameBudget::Process().AwaitStart(file);
      // Made only now, the item's thread takes up the allocator's arenas that the last item's
      // threads left, in the order they left them, rather than new ones beside them.
      std::thread([&] {
        FrameBudget::AttachThread(file);
        item.outcome = RunInputIntoDirectory(item.input, directory, item.names, settings, analyse,
                                             progress, crops);
      }).join();
      // What the item's thread freed goes back before another item may start.
      ReturnFreedMemory();
      FrameBudget::Process().EndFile(file);
      item.ran = true;
      progress.InputEnded(LineOf(item));
    }
  };
  const size_t count = std::min<size_t>(settings.workers.value_or(UsableCpus()), to_do.size());
  std::vector<std::thread> workers;
  for (size_t i = 1; i < count; ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
}

// The total line, and the inputs not done with their reasons; the exit status.
int Report(const std::vector<Item>& items, double seconds) {
  long done = 0, before = 0, frames = 0;
  std::vector<const Item*> missing;
  for (const Item& item : items) {
    const bool ok =
        item.done_before || (item.ran && !item.outcome.failure && !item.outcome.interrupted);
    done += ok;
    before += item.done_before;
    frames += item.outcome.frames;
    if (!ok) missing.push_back(&item);
  }
  std::fprintf(
      stderr, "%s\n",
      TotalLine(Interrupted(), done, items.size(), before, SummaryLine(frames, seconds)).c_str());
  if (Interrupted()) return kInterruptedStatus;
  if (missing.empty()) return 0;
  std::fprintf(stderr, "%s\n", NotDoneHeading(missing.size()).c_str());
  for (const Item* item : missing) std::fprintf(stderr, "  %s\n", LineOf(*item).c_str());
  return 1;
}

}  // namespace

int RunArchive(const RunSettings& settings, const FrameAnalyser& analyse) {
  const auto start = std::chrono::steady_clock::now();
  const InputList inputs = AllInputs(settings);
  if (inputs.end != InputList::End::kRead) return ListNotRead(inputs, *settings.list);
  const std::unique_ptr<OutputDirectory> directory = OutputDirectory::Open(*settings.directory);
  if (!directory) return Fail(Failure::Directory(*settings.directory));
  // Opened once, as the outputs' directory, so that every crop lands in it.
  std::unique_ptr<OutputDirectory> crops;
  if (settings.crops && !(crops = OutputDirectory::Open(*settings.crops))) {
    return Fail(Failure::Directory(*settings.crops));
  }
  std::vector<Item> items = Plan(inputs.paths, *directory, crops.get(), settings);
  long done_before = 0;
  for (const Item& item : items) done_before += item.done_before || item.outcome.failure;
  BatchProgress progress(items.size(), done_before, stderr);
  for (const Item& item : items) {
    if (item.done_before || item.outcome.failure) progress.InputEnded(LineOf(item));
  }
  RunItems(items, *directory, crops.get(), settings, analyse, progress);
  progress.Erase();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return Report(items, seconds);
}
