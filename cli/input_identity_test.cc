#include "cli/input_identity.h"

#include <gtest/gtest.h>

#include <functional>

using rectangulos::AnalysisMode;

namespace {

struct stat InfoOf(off_t size, time_t seconds, long nanoseconds) {
  struct stat info = {};
  info.st_size = size;
  info.st_mtim.tv_sec = seconds;
  info.st_mtim.tv_nsec = nanoseconds;
  return info;
}

CliOptions Hough() {
  CliOptions options;
  options.mode = AnalysisMode::kStandardHough;
  options.threshold = 40;
  options.max_frames = 100;
  options.videos = true;
  return options;
}

TEST(IdentityRecord, WritesTheVersionPathSizeTimeAndSettingsOneALine) {
  const std::string record = IdentityRecord("grabaciones/lunes/puerta.avi",
                                            InfoOf(1048576, 1767225600, 123456789), Hough());
  EXPECT_EQ(record,
            "rectangulos-cli origen 1\n"
            "entrada: grabaciones/lunes/puerta.avi\n"
            "tamaño: 1048576\n"
            "modificado: 1767225600\n"
            "modo: hough\n"
            "umbral: 40\n"
            "max-fotogramas: 100\n"
            "videos: sí\n");
  // The contours mode uses no threshold; no frame limit, no videos.
  EXPECT_EQ(IdentityRecord("a.avi", InfoOf(7, 5, 3), CliOptions()),
            "rectangulos-cli origen 1\nentrada: a.avi\ntamaño: 7\nmodificado: 5\n"
            "modo: contornos\nvideos: no\n");
}

TEST(IdentityRecord, WritesThePathOnOneLineShowingNothingATerminalWouldActOn) {
  const std::pair<std::string, std::string> cases[] = {
      {"Plaza de España/Espan\u0303a.avi", "Plaza de España/Espan\u0303a.avi"},
      {"a\nb\x1b[2J\\c", "a\\x0ab\\x1b[2J\\x5cc"},
      {"x\u202Ey\u2028z", "x\\xe2\\x80\\xaey\\xe2\\x80\\xa8z"},
      {"latin1-\xe9.avi", "latin1-\\xe9.avi"},
  };
  for (const auto& [path, shown] : cases) {
    const std::string record = IdentityRecord(path, InfoOf(1, 1, 0), CliOptions());
    EXPECT_NE(record.find("\nentrada: " + shown + "\n"), std::string::npos) << record;
  }
}

TEST(MatchesRecord, HoldsForTheSameInputAndSettingsAndForNothingChanged) {
  const std::string input = "cam33884/video.avi";
  const struct stat info = InfoOf(5000, 1767225600, 500);
  const std::string record = IdentityRecord(input, info, Hough());
  EXPECT_TRUE(MatchesRecord(record, input, info, Hough()));
  using Change = std::function<void(std::string&, struct stat&, CliOptions&)>;
  const std::pair<const char*, Change> changes[] = {
      {"another path", [](std::string& p, struct stat&, CliOptions&) { p = "cam42059/video.avi"; }},
      {"the same file by another path",
       [](std::string& p, struct stat&, CliOptions&) { p = "./" + p; }},
      {"size", [](std::string&, struct stat& s, CliOptions&) { ++s.st_size; }},
      {"seconds", [](std::string&, struct stat& s, CliOptions&) { --s.st_mtim.tv_sec; }},
      {"mode", [](std::string&, struct stat&,
                  CliOptions& o) { o.mode = AnalysisMode::kProbabilisticHough; }},
      {"threshold", [](std::string&, struct stat&, CliOptions& o) { o.threshold = 41; }},
      {"frame limit", [](std::string&, struct stat&, CliOptions& o) { o.max_frames = 99; }},
      {"no frame limit", [](std::string&, struct stat&, CliOptions& o) { o.max_frames.reset(); }},
  };
  for (const auto& [what, change] : changes) {
    std::string now_input = input;
    struct stat now_info = info;
    CliOptions now_options = Hough();
    change(now_input, now_info, now_options);
    EXPECT_FALSE(MatchesRecord(record, now_input, now_info, now_options)) << what;
  }
  // A copy made with its time by a tool that keeps whole seconds only.
  struct stat copied = info;
  copied.st_mtim.tv_nsec = 0;
  EXPECT_TRUE(MatchesRecord(record, input, copied, Hough()));
}

TEST(MatchesRecord, TakesARecordWithVideosForARunWithoutThemButNotTheOtherWayRound) {
  const struct stat info = InfoOf(5000, 1767225600, 0);
  CliOptions without_videos = Hough();
  without_videos.videos = false;
  EXPECT_TRUE(MatchesRecord(IdentityRecord("a.avi", info, Hough()), "a.avi", info, without_videos));
  EXPECT_FALSE(
      MatchesRecord(IdentityRecord("a.avi", info, without_videos), "a.avi", info, Hough()));
}

TEST(MatchesRecord, RefusesTruncatedGarbledForeignAndOversizedRecords) {
  const std::string input = "a.avi";
  const struct stat info = InfoOf(5000, 1767225600, 0);
  const std::string record = IdentityRecord(input, info, Hough());
  std::vector<std::string> bad = {"",
                                  record + "\n",
                                  "\n" + record,
                                  record + record,
                                  std::string(record).replace(0, 24, "rectangulos-cli origen 2"),
                                  std::string(kMaxRecordBytes + 1, 'x')};
  for (size_t cut = 1; cut < record.size(); ++cut) bad.push_back(record.substr(0, cut));
  for (size_t at = 0; at < record.size(); ++at) {
    std::string flipped = record;
    flipped[at] ^= 0x01;
    bad.push_back(flipped);
  }
  for (const std::string& text : bad)
    EXPECT_FALSE(MatchesRecord(text, input, info, Hough())) << text;
}

TEST(MatchesRecord, HoldsForTheLongestPathAnInputCanHaveButNoMoreThanTheBound) {
  // PATH_MAX less its terminating null, every byte written "\xHH".
  const std::string input(4095, '\x01');
  const struct stat info = InfoOf(1, 1, 1);
  const std::string record = IdentityRecord(input, info, Hough());
  EXPECT_LE(record.size(), kMaxRecordBytes);
  EXPECT_TRUE(MatchesRecord(record, input, info, Hough()));
  // A path no input can have gives a record past the bound, which nothing matches.
  const std::string longer(kMaxRecordBytes, 'x');
  EXPECT_FALSE(MatchesRecord(IdentityRecord(longer, info, Hough()), longer, info, Hough()));
}

}  // namespace
