#include "cli/batch/archive_status.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "cli/batch/archive_input.h"
#include "cli/names/input_digest.h"
#include "cli/names/input_identity.h"
#include "testing/avi_files.h"

using rectangulos::AnalysisMode;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// An input, its directory and the names of its outputs there under options.
class Standing : public testing::Test {
 protected:
  Standing() {
    options_.mode = AnalysisMode::kStandardHough;
    options_.directory = dir_ / "salidas";
    input_ = dir_ / "clip.avi";
    WriteFile(input_, "not even a video: only its size, times and bytes count");
    names_ = OutputNamesFor(input_, options_);
    directory_ = OutputDirectory::Open(*options_.directory);
  }

  std::string Out(const std::string& name) const { return *options_.directory + "/" + name; }

  // Leaves in the directory what a run that did the input leaves.
  void MarkDone() {
    struct stat info;
    ASSERT_EQ(stat(input_.c_str(), &info), 0);
    WriteFile(Out(names_.record),
              IdentityRecord(input_, info, DigestOfInput(input_, info).hex, options_));
    WriteFile(Out(names_.json), "{\"frame\":0,\"lines\":[]}\n");
  }

  InputStanding Now() const { return StandingOf(directory_.get(), input_, options_); }

  TemporaryDirectory dir_;
  RunSettings options_;
  std::string input_;
  OutputNames names_;
  std::unique_ptr<OutputDirectory> directory_;
};

TEST_F(Standing, IsPendingWithNothingInTheDirectoryOrNoDirectory) {
  EXPECT_EQ(Now().state, InputStanding::State::kPending);
  EXPECT_EQ(StandingOf(nullptr, input_, options_).state, InputStanding::State::kPending);
}

TEST_F(Standing, IsFailedWithTheReasonLeftWithoutItsLineEnd) {
  WriteFile(Out(names_.failure), "El archivo no se encuentra o no es un AVI válido.\n");
  const InputStanding standing = Now();
  EXPECT_EQ(standing.state, InputStanding::State::kFailed);
  EXPECT_EQ(standing.reason, "El archivo no se encuentra o no es un AVI válido.");
}

// A job that failed on one host and was then done on another leaves both brought back.
TEST_F(Standing, IsDoneByTheRunsOwnCheckWhateverReasonIsLeft) {
  WriteFile(Out(names_.failure), "una vez falló\n");
  MarkDone();
  EXPECT_EQ(Now().state, InputStanding::State::kDone);
  // Other settings name other outputs; --videos asks for outputs not made, and the reason
  // left under the same names stands.
  RunSettings other = options_;
  other.threshold = 41;
  EXPECT_EQ(StandingOf(directory_.get(), input_, other).state, InputStanding::State::kPending);
  other = options_;
  other.videos = true;
  EXPECT_EQ(StandingOf(directory_.get(), input_, other).state, InputStanding::State::kFailed);
}

TEST_F(Standing, IsNotDoneOnceTheInputChanged) {
  MarkDone();
  WriteFile(input_, "a longer input than the one the outputs were made from");
  EXPECT_EQ(Now().state, InputStanding::State::kPending);
  WriteFile(Out(names_.failure), "motivo\n");
  EXPECT_EQ(Now().state, InputStanding::State::kFailed);
}

// The directory may be shared: what is not a small regular file is no reason.
TEST_F(Standing, TakesNoReasonFromALinkOrAHugeFile) {
  WriteFile(dir_ / "elsewhere", "motivo\n");
  ASSERT_EQ(symlink((dir_ / "elsewhere").c_str(), Out(names_.failure).c_str()), 0);
  EXPECT_EQ(Now().state, InputStanding::State::kPending);
  unlink(Out(names_.failure).c_str());
  WriteFile(Out(names_.failure), std::string(kMaxFailureBytes + 1, 'x'));
  EXPECT_EQ(Now().state, InputStanding::State::kPending);
}

}  // namespace
