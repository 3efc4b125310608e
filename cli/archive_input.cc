#include "cli/archive_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/frame_loop.h"
#include "cli/json_output.h"
#include "cli/signals.h"
#include "text/video_messages.h"
#include "video/file_source.h"
#include "video/read_ahead_source.h"

namespace {

// One output: where it is written and the name it takes when complete.
struct Output {
  std::string temporary;
  std::string final;
};

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool WantsEdges(const CliOptions& options) {
  return options.videos && options.mode != AnalysisMode::kContours;
}

// The outputs of an input, the JSON last: the order they are given their names in.
std::vector<Output> OutputsOf(const std::string& directory, const OutputNames& names,
                              const CliOptions& options) {
  std::vector<std::string> wanted;
  if (options.videos) wanted.push_back(names.annotated);
  if (WantsEdges(options)) wanted.push_back(names.edges);
  wanted.push_back(names.json);
  std::vector<Output> outputs;
  for (const std::string& name : wanted) {
    outputs.push_back({directory + "/" + TemporaryName(name, getpid()), directory + "/" + name});
  }
  return outputs;
}

// The options of the single-file run that writes outputs.
CliOptions OptionsWriting(const CliOptions& options, const std::vector<Output>& outputs) {
  CliOptions own = options;
  own.json = outputs.back().temporary;
  if (options.videos) own.annotated_video = outputs[0].temporary;
  if (WantsEdges(options)) own.edges_video = outputs[1].temporary;
  return own;
}

// Analyses the source into the temporary files; the reason it failed, or "".
std::string WriteTemporaries(FrameSource& source, const CliOptions& own,
                             const FrameAnalyser& analyse, BatchProgress& progress, long& frames) {
  JsonOutput json;
  if (!json.Open(own.json)) return CannotWrite(*own.json);
  // The inputs already run side by side, one per core: one frame at a time each.
  FrameLoop loop(own, source, json, analyse, 1);
  std::string failure = loop.Run([&progress](long) { progress.FrameDone(); });
  const std::string unfinished = loop.Finish();
  if (failure.empty()) failure = unfinished;
  if (!json.Close() && failure.empty()) failure = CannotWrite(*own.json);
  frames = loop.done();
  return failure;
}

// Gives each complete output its name, the JSON last; a video that got no frame was not kept.
std::string Publish(const std::vector<Output>& outputs) {
  for (const Output& output : outputs) {
    if (Exists(output.temporary) && rename(output.temporary.c_str(), output.final.c_str()) != 0) {
      return CannotWrite(output.final);
    }
  }
  return "";
}

// The reason with the names the user will look for, not the temporary ones.
std::string WithFinalNames(std::string reason, const std::vector<Output>& outputs) {
  for (const Output& output : outputs) {
    const size_t at = reason.find(output.temporary);
    if (at != std::string::npos) reason.replace(at, output.temporary.size(), output.final);
  }
  return reason;
}

}  // namespace

bool OutputsPresent(const std::string& directory, const OutputNames& names,
                    const CliOptions& options) {
  for (const Output& output : OutputsOf(directory, names, options)) {
    if (!Exists(output.final)) return false;
  }
  return true;
}

InputOutcome RunInputIntoDirectory(const std::string& input, const std::string& directory,
                                   const OutputNames& names, const CliOptions& options,
                                   const FrameAnalyser& analyse, BatchProgress& progress) {
  const auto start = std::chrono::steady_clock::now();
  InputOutcome outcome;
  // A path with a null byte would open the file named by its first part.
  OpenedVideo opened =
      input.find('\0') == std::string::npos ? ReadAhead(OpenVideoFile(input)) : OpenedVideo{};
  const std::unique_ptr<FrameSource> source = std::move(opened.source);
  if (!source) {
    outcome.failure = OpenFailureMessage(opened.failure);
    return outcome;
  }
  progress.InputStarted(ExpectedFrames(options, *source));
  const std::vector<Output> outputs = OutputsOf(directory, names, options);
  outcome.failure = WriteTemporaries(*source, OptionsWriting(options, outputs), analyse, progress,
                                     outcome.frames);
  // An input interrupted at its very end is done again next time rather than kept unsure.
  outcome.interrupted = outcome.failure.empty() && Interrupted();
  if (outcome.failure.empty() && !outcome.interrupted) outcome.failure = Publish(outputs);
  if (!outcome.failure.empty() || outcome.interrupted) {
    for (const Output& output : outputs) unlink(output.temporary.c_str());
  }
  outcome.failure = WithFinalNames(outcome.failure, outputs);
  outcome.skipped = source->SkippedFrames();
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}
