#include "cli/batch/archive_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include "analysis/modes.h"
#include "cli/names/input_digest.h"
#include "cli/names/input_identity.h"
#include "cli/outputs/crop_files.h"
#include "cli/run/frame_loop.h"
#include "cli/run/run_source.h"
#include "cli/run/source_outputs.h"
#include "cli/runtime/signals.h"

using analysis::FrameAnalyser;
using analysis::RecordOf;

namespace {

bool WantsEdges(const RunSettings& settings) {
  return settings.videos && RecordOf(settings.mode).edge_image;
}

// Writes text as the file name in directory, through files; why it could not, or nothing.
std::optional<Failure> WriteSmallFile(const std::string& name, const std::string& text,
                                      const OutputDirectory& directory, TemporaryOutputs& files) {
  const std::string path = directory.PathOf(name);
  const int fd = files.Create(path);
  if (fd < 0) return Failure::Write(path, errno);
  const ssize_t written = write(fd, text.data(), text.size());
  // A short write is a full disk, as the next one would say.
  const int error = written < 0 ? errno : ENOSPC;
  if (close(fd) != 0) return Failure::Write(path, errno);
  if (written != static_cast<ssize_t>(text.size())) return Failure::Write(path, error);
  return std::nullopt;
}

// Keeps the reason of a failed input beside its outputs, where a report over the directory
// (--informe) finds it wherever the outputs are brought, and drops it once the input is done.
// The reason may not be written (the disk is full): the run has told it all the same.
void KeepOutcome(const InputOutcome& outcome, const OutputDirectory& directory,
                 const OutputNames& names) {
  if (outcome.interrupted) return;
  if (!outcome.failure) {
    directory.RemoveEntry(names.failure);
    return;
  }
  TemporaryOutputs files(directory);
  const std::string reason = FailureMessage(*outcome.failure) + "\n";
  if (!WriteSmallFile(names.failure, reason, directory, files)) {
    static_cast<void>(files.Publish(directory.PathOf(names.failure)));
  }
}

// The paths of input's outputs, each named by the path the user will look for; the files
// themselves are made under temporary names.
OutputPaths PathsOf(const RunSettings& settings, const OutputDirectory& directory,
                    const OutputNames& names) {
  OutputPaths paths;
  paths.json = directory.PathOf(names.json);
  if (settings.videos) paths.annotated_video = directory.PathOf(names.annotated);
  if (WantsEdges(settings)) paths.edges_video = directory.PathOf(names.edges);
  return paths;
}

// Gives each complete output its name, the old record removed first and the new one named
// last, the crops first of all, those the old record listed and this run did not make removed: from
// the first rename on, no record says the outputs there are done until all of them are this run's,
// wherever the run stops. A record that cannot be removed (a folder, another user's file in a
// folder with the sticky bit) fails the input before anything is renamed.
std::optional<Failure> Publish(const OutputDirectory& directory, const OutputNames& names,
                               const RunSettings& settings, TemporaryOutputs& files,
                               CropFiles* crops) {
  const std::vector<long long> old_crops =
      RecordedCrops(directory.ReadSmallFile(names.record, kMaxRecordBytes).value_or(""));
  if (!directory.RemoveEntry(names.record)) {
    return Failure::Write(directory.PathOf(names.record), errno);
  }
  if (crops) {
    if (!crops->PublishAll()) return Failure::Write(crops->failed_path(), crops->failed_error());
    crops->RemoveOthers(old_crops);
  }
  for (const std::string& name : OutputsOf(names, settings)) {
    if (!files.Publish(directory.PathOf(name))) {
      return Failure::Write(directory.PathOf(name), errno);
    }
  }
  return std::nullopt;
}

// Reads input again for its digest, against its state before it was analysed (info, and for a
// folder its files' state_before), writes the record of what the outputs were made from and
// publishes them; why it could not, or nothing, interrupted set when an interrupt stopped it. An
// input that changed while it was analysed gets no record: its outputs may be of either content.
std::optional<Failure> RecordAndPublish(const std::string& input, const struct stat& info,
                                        const std::string& state_before,
                                        const OutputDirectory& directory, const OutputNames& names,
                                        const RunSettings& settings, TemporaryOutputs& files,
                                        CropFiles* crops, bool& interrupted) {
  const InputDigest digest = DigestOfInput(input, info);
  switch (digest.end) {
    case InputDigest::End::kRead:
      break;
    case InputDigest::End::kInterrupted:
      interrupted = true;
      return std::nullopt;
    case InputDigest::End::kChanged:
      return Failure::InputChanged();
    case InputDigest::End::kUnreadable:
      return Failure::Read(ReadFailure{});
  }
  // A folder whose files changed since they were read may have been read as either.
  if (S_ISDIR(info.st_mode) && (state_before.empty() || FolderState(input, info) != state_before)) {
    return Failure::InputChanged();
  }
  const std::string record = IdentityRecord(input, info, digest.hex, settings,
                                            crops ? &crops->ids() : nullptr, state_before);
  const std::optional<Failure> unwritten = WriteSmallFile(names.record, record, directory, files);
  if (unwritten) return unwritten;
  return Publish(directory, names, settings, files, crops);
}

}  // namespace

std::vector<std::string> OutputsOf(const OutputNames& names, const RunSettings& settings) {
  std::vector<std::string> wanted;
  if (settings.videos) wanted.push_back(names.annotated);
  if (WantsEdges(settings)) wanted.push_back(names.edges);
  wanted.push_back(names.json);
  wanted.push_back(names.record);
  return wanted;
}

namespace {

// Whether the crops a record lists, when settings ask for crops, are all in crops (null: not
// there).
bool CropsDone(const RecordMatch& match, const OutputNames& names, const RunSettings& settings,
               const OutputDirectory* crops) {
  if (!settings.crops) return true;
  if (!match.crops) return false;
  for (const long long id : *match.crops) {
    if (!crops || !crops->HoldsFile(CropName(names, id))) return false;
  }
  return true;
}

}  // namespace

bool OutputsDone(const OutputDirectory& directory, const std::string& input,
                 const OutputNames& names, const RunSettings& settings,
                 const OutputDirectory* crops) {
  for (const std::string& name : OutputsOf(names, settings)) {
    if (!directory.HoldsFile(name)) return false;
  }
  struct stat info;
  const std::optional<std::string> record = directory.ReadSmallFile(names.record, kMaxRecordBytes);
  if (!record || stat(input.c_str(), &info) != 0) return false;
  const std::string state = FolderState(input, info);
  if (S_ISDIR(info.st_mode) && state.empty()) return false;
  const RecordMatch match = MatchRecord(*record, input, info, settings, state);
  if (!CropsDone(match, names, settings, crops)) return false;
  switch (match.verdict) {
    case RecordMatch::Verdict::kDiffers:
      return false;
    case RecordMatch::Verdict::kSameFile:
      return true;
    case RecordMatch::Verdict::kSameIfDigestIs: {
      const InputDigest digest = DigestOfInput(input, info);
      return digest.end == InputDigest::End::kRead && digest.hex == match.digest;
    }
  }
  return false;
}

InputOutcome RunInputIntoDirectory(const std::string& input, const OutputDirectory& directory,
                                   const OutputNames& names, const RunSettings& settings,
                                   const FrameAnalyser& analyse, BatchProgress& progress,
                                   const OutputDirectory* crops_directory) {
  const auto start = std::chrono::steady_clock::now();
  InputOutcome outcome;
  // Taken before the input is read, and held to the input once its outputs are made: one that
  // changed meanwhile gets no record (RecordAndPublish).
  struct stat info;
  // A path with a null byte would open the file named by its first part.
  const bool stated = stat(input.c_str(), &info) == 0;
  const std::string state_before = stated ? FolderState(input, info) : "";
  // The inputs already run side by side, as they have one frame in flight each: each is
  // decoded on its reading thread alone, whose pictures the budget's start counts.
  const DecoderThreading one_thread{[](const DecodedPicture&) { return 1; }, false};
  RunSource opened = OpenInput(input, false, one_thread);
  // A file that appeared between the two is taken as missing, as it was when its record was due.
  if (!stated && opened.source) opened = {nullptr, opened.kind, Failure::Open({})};
  const FrameSource* const source = opened.source.get();
  if (!source) {
    outcome.failure = opened.failure;
    KeepOutcome(outcome, directory, names);
    return outcome;
  }
  progress.InputStarted(ExpectedFrames(settings, *source));
  // Whatever is not published is removed when these go.
  TemporaryOutputs files(directory);
  std::unique_ptr<CropFiles> crops;
  if (crops_directory) crops = std::make_unique<CropFiles>(*crops_directory, names, false);
  // The inputs already run side by side, one per core: one frame at a time each.
  const SourceOutcome written =
      RunIntoOutputs(opened, input, settings, PathsOf(settings, directory, names), files,
                     crops.get(), {analyse, 1, [&progress](long) { progress.FrameDone(); }});
  outcome.failure = written.failure;
  outcome.frames = written.frames;
  // An input interrupted at its very end is done again next time rather than kept unsure.
  outcome.interrupted = !outcome.failure && Interrupted();
  if (!outcome.failure && !outcome.interrupted) {
    outcome.failure = RecordAndPublish(input, info, state_before, directory, names, settings, files,
                                       crops.get(), outcome.interrupted);
  }
  KeepOutcome(outcome, directory, names);
  outcome.skipped = source->SkippedFrames();
  outcome.other_files = source->SkippedFiles();
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}
