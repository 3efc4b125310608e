#include "cli/names/input_identity.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>

using rectangulos::AnalysisMode;

namespace {

using Verdict = RecordMatch::Verdict;

const std::string kDigest = "3a5f" + std::string(56, '0') + "beef";

struct stat InfoOf(off_t size, time_t seconds, long nanoseconds) {
  struct stat info = {};
  info.st_size = size;
  info.st_ino = 131074;
  info.st_mtim.tv_sec = seconds;
  info.st_mtim.tv_nsec = nanoseconds;
  info.st_ctim.tv_sec = seconds + 1;
  info.st_ctim.tv_nsec = 987654321;
  return info;
}

RunSettings Hough() {
  RunSettings options;
  options.mode = AnalysisMode::kStandardHough;
  options.threshold = 40;
  options.max_frames = 100;
  options.videos = true;
  return options;
}

TEST(IdentityRecord, WritesTheVersionPathSizeTimeDigestFileAndSettingsOneALine) {
  const std::string record = IdentityRecord(
      "grabaciones/lunes/puerta.avi", InfoOf(1048576, 1767225600, 123456789), kDigest, Hough());
  EXPECT_EQ(record,
            "rectangulos-cli origen 2\n"
            "entrada: grabaciones/lunes/puerta.avi\n"
            "tamaño: 1048576\n"
            "modificado: 1767225600\n"
            "sha256: " +
                kDigest +
                "\n"
                "archivo: inodo 131074, modificado 1767225600.123456789, cambiado "
                "1767225601.987654321\n"
                "modo: hough\n"
                "umbral: 40\n"
                "max-fotogramas: 100\n"
                "videos: sí\n");
  // The contours mode uses no threshold; no frame limit, no videos.
  EXPECT_EQ(
      IdentityRecord("a.avi", InfoOf(7, 5, 3), kDigest, RunSettings()),
      "rectangulos-cli origen 2\nentrada: a.avi\ntamaño: 7\nmodificado: 5\nsha256: " + kDigest +
          "\narchivo: inodo 131074, modificado 5.000000003, cambiado 6.987654321\n"
          "modo: contornos\nvideos: no\n");
  // A region and filters, after the frame limit.
  RunSettings tuned = Hough();
  tuned.region = cv::Rect(10, 20, 300, 200);
  tuned.filters.direction = rectangulos::Range{170, 10};
  const std::string tuned_record = IdentityRecord("a.avi", InfoOf(7, 5, 3), kDigest, tuned);
  EXPECT_NE(tuned_record.find("max-fotogramas: 100\nregion: 10,20,300,200\n"
                              "filtros: {\"direccion\":[170,10]}\nvideos: sí\n"),
            std::string::npos)
      << tuned_record;
}

TEST(IdentityRecord, WritesThePathOnOneLineShowingNothingATerminalWouldActOn) {
  const std::pair<std::string, std::string> cases[] = {
      {"Plaza de España/Espan\u0303a.avi", "Plaza de España/Espan\u0303a.avi"},
      {"a\nb\x1b[2J\\c", "a\\x0ab\\x1b[2J\\x5cc"},
      {"x\u202Ey\u2028z", "x\\xe2\\x80\\xaey\\xe2\\x80\\xa8z"},
      {"latin1-\xe9.avi", "latin1-\\xe9.avi"},
  };
  for (const auto& [path, shown] : cases) {
    const std::string record = IdentityRecord(path, InfoOf(1, 1, 0), kDigest, RunSettings());
    EXPECT_NE(record.find("\nentrada: " + shown + "\n"), std::string::npos) << record;
  }
}

using Change = std::function<void(std::string&, struct stat&, RunSettings&)>;

// What may differ between the input a record was made of and the input as it is now, and where
// the record then stands.
struct ChangeCase {
  const char* what;
  Change change;
  Verdict verdict;
};

TEST(MatchRecord, TellsTheSameFileAFileToReadAndAnotherInput) {
  const std::string input = "cam33884/video.avi";
  const struct stat info = InfoOf(5000, 1767225600, 500);
  const std::string record = IdentityRecord(input, info, kDigest, Hough());
  const ChangeCase cases[] = {
      {"nothing", [](std::string&, struct stat&, RunSettings&) {}, Verdict::kSameFile},
      {"another path", [](std::string& p, struct stat&, RunSettings&) { p = "cam42059/video.avi"; },
       Verdict::kDiffers},
      {"the same file by another path",
       [](std::string& p, struct stat&, RunSettings&) { p = "./" + p; }, Verdict::kDiffers},
      {"size", [](std::string&, struct stat& s, RunSettings&) { ++s.st_size; }, Verdict::kDiffers},
      {"seconds", [](std::string&, struct stat& s, RunSettings&) { --s.st_mtim.tv_sec; },
       Verdict::kDiffers},
      {"mode",
       [](std::string&, struct stat&, RunSettings& o) {
         o.mode = AnalysisMode::kProbabilisticHough;
       },
       Verdict::kDiffers},
      {"threshold", [](std::string&, struct stat&, RunSettings& o) { o.threshold = 41; },
       Verdict::kDiffers},
      {"frame limit", [](std::string&, struct stat&, RunSettings& o) { o.max_frames = 99; },
       Verdict::kDiffers},
      {"no frame limit", [](std::string&, struct stat&, RunSettings& o) { o.max_frames.reset(); },
       Verdict::kDiffers},
      // The same size and second, but maybe not the same bytes: the digest must tell.
      {"another file put in its place",
       [](std::string&, struct stat& s, RunSettings&) { ++s.st_ino; }, Verdict::kSameIfDigestIs},
      {"rewritten within the same second",
       [](std::string&, struct stat& s, RunSettings&) { ++s.st_mtim.tv_nsec; },
       Verdict::kSameIfDigestIs},
      {"a copy that kept whole seconds only",
       [](std::string&, struct stat& s, RunSettings&) { s.st_mtim.tv_nsec = 0; },
       Verdict::kSameIfDigestIs},
      {"rewritten and its time put back",
       [](std::string&, struct stat& s, RunSettings&) { s.st_ctim.tv_sec += 60; },
       Verdict::kSameIfDigestIs},
      {"on another device, the same inode and times (a shared file system seen from another "
       "machine)",
       [](std::string&, struct stat& s, RunSettings&) { ++s.st_dev; }, Verdict::kSameFile},
  };
  for (const ChangeCase& c : cases) {
    std::string now_input = input;
    struct stat now_info = info;
    RunSettings now_options = Hough();
    c.change(now_input, now_info, now_options);
    const RecordMatch match = MatchRecord(record, now_input, now_info, now_options);
    EXPECT_EQ(match.verdict, c.verdict) << c.what;
    if (match.verdict != Verdict::kDiffers) {
      EXPECT_EQ(match.digest, kDigest) << c.what;
    }
  }
}

TEST(MatchRecord, TrustsNoFileOfAFileSystemThatKeepsTimesToTheSecondOnly) {
  struct stat info = InfoOf(5000, 1767225600, 0);
  info.st_ctim.tv_nsec = 0;
  const std::string record = IdentityRecord("a.avi", info, kDigest, Hough());
  EXPECT_EQ(MatchRecord(record, "a.avi", info, Hough()).verdict, Verdict::kSameIfDigestIs);
}

TEST(MatchRecord, TakesARecordWithVideosForARunWithoutThemButNotTheOtherWayRound) {
  const struct stat info = InfoOf(5000, 1767225600, 0);
  RunSettings without_videos = Hough();
  without_videos.videos = false;
  EXPECT_EQ(
      MatchRecord(IdentityRecord("a.avi", info, kDigest, Hough()), "a.avi", info, without_videos)
          .verdict,
      Verdict::kSameFile);
  EXPECT_EQ(
      MatchRecord(IdentityRecord("a.avi", info, kDigest, without_videos), "a.avi", info, Hough())
          .verdict,
      Verdict::kDiffers);
}

TEST(MatchRecord, RefusesTruncatedGarbledForeignAndOversizedRecords) {
  const std::string input = "a.avi";
  const struct stat info = InfoOf(5000, 1767225600, 0);
  const std::string record = IdentityRecord(input, info, kDigest, Hough());
  // Where the file's line holds what it says of the file, and where the digest is.
  const size_t file_values = record.find("\narchivo: ") + 10;
  const size_t file_line_end = record.find('\n', file_values);
  const size_t digest_at = record.find(kDigest);
  std::vector<std::string> bad = {
      "",
      record + "\n",
      "\n" + record,
      record + record,
      std::string(record).replace(0, 24, "rectangulos-cli origen 1"),
      std::string(record).replace(0, 24, "rectangulos-cli origen 3"),
      std::string(record).erase(file_values - 9, file_line_end + 10 - file_values),
      std::string(record).replace(record.find(kDigest), 64, std::string(64, 'g')),
      std::string(record).replace(record.find(kDigest), 64, std::string(64, 'A')),
      std::string(record).replace(record.find(kDigest), 64, "abc"),
      std::string(kMaxRecordBytes + 1, 'x'),
      // The record an earlier version wrote of the same input: no digest, so no certainty.
      "rectangulos-cli origen 1\nentrada: a.avi\ntamaño: 5000\nmodificado: 1767225600\n"
      "modo: hough\numbral: 40\nmax-fotogramas: 100\nvideos: sí\n",
  };
  for (size_t cut = 1; cut < record.size(); ++cut) bad.push_back(record.substr(0, cut));
  for (size_t at = 0; at < record.size(); ++at) {
    std::string flipped = record;
    flipped[at] ^= 0x01;
    // Flipped in what the file's line says, the record still names the input: its digest must
    // tell. Flipped to another digest, it names it too, as the same file: the digest is read
    // only when the file may be another.
    Verdict verdict = Verdict::kDiffers;
    if (at >= file_values && at < file_line_end) verdict = Verdict::kSameIfDigestIs;
    const bool digit = std::isxdigit(static_cast<unsigned char>(flipped[at])) &&
                       !std::isupper(static_cast<unsigned char>(flipped[at]));
    if (at >= digest_at && at < digest_at + 64 && digit) verdict = Verdict::kSameFile;
    EXPECT_EQ(MatchRecord(flipped, input, info, Hough()).verdict, verdict) << at << ": " << flipped;
  }
  for (const std::string& text : bad) {
    EXPECT_EQ(MatchRecord(text, input, info, Hough()).verdict, Verdict::kDiffers) << text;
  }
}

TEST(MatchRecord, HoldsForTheLongestPathAnInputCanHaveButNoMoreThanTheBound) {
  // PATH_MAX less its terminating null, every byte written "\xHH"; the largest numbers.
  const std::string input(4095, '\x01');
  struct stat info = InfoOf(1, 1, 1);
  info.st_size = std::numeric_limits<off_t>::max();
  info.st_ino = std::numeric_limits<ino_t>::max();
  info.st_mtim.tv_sec = info.st_ctim.tv_sec = std::numeric_limits<time_t>::min();
  RunSettings options = Hough();
  options.max_frames = std::numeric_limits<long>::max();
  const std::string record = IdentityRecord(input, info, kDigest, options);
  EXPECT_LE(record.size(), kMaxRecordBytes);
  EXPECT_EQ(MatchRecord(record, input, info, options).verdict, Verdict::kSameFile);
  // A path no input can have gives a record past the bound, which nothing matches.
  const std::string longer(kMaxRecordBytes, 'x');
  EXPECT_EQ(
      MatchRecord(IdentityRecord(longer, info, kDigest, Hough()), longer, info, Hough()).verdict,
      Verdict::kDiffers);
}

TEST(SameFileState, HoldsOnlyWhenDeviceInodeSizeAndBothTimesAreTheSame) {
  const struct stat info = InfoOf(5000, 1767225600, 500);
  EXPECT_TRUE(SameFileState(info, info));
  const std::function<void(struct stat&)> changes[] = {
      [](struct stat& s) { ++s.st_dev; },         [](struct stat& s) { ++s.st_ino; },
      [](struct stat& s) { ++s.st_size; },        [](struct stat& s) { ++s.st_mtim.tv_nsec; },
      [](struct stat& s) { ++s.st_mtim.tv_sec; }, [](struct stat& s) { ++s.st_ctim.tv_nsec; },
      [](struct stat& s) { --s.st_ctim.tv_sec; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    struct stat changed = info;
    changes[i](changed);
    EXPECT_FALSE(SameFileState(info, changed)) << i;
  }
}

}  // namespace

namespace {

// Tracks change the lines, so a record says so; crops are listed last, whatever their number.
TEST(IdentityRecord, EndsWithTheTrackingAndTheCropsWrittenWhenAskedFor) {
  RunSettings tracked;
  tracked.tracking = true;
  const std::string plain = IdentityRecord("a.avi", InfoOf(7, 5, 3), kDigest, RunSettings());
  const std::string with = IdentityRecord("a.avi", InfoOf(7, 5, 3), kDigest, tracked);
  EXPECT_EQ(with, plain + "seguimiento: sí\n");
  const std::vector<long long> none, some = {1, 4, 12};
  EXPECT_EQ(IdentityRecord("a.avi", InfoOf(7, 5, 3), kDigest, tracked, &some),
            with + "recortes: 1 4 12\n");
  EXPECT_EQ(IdentityRecord("a.avi", InfoOf(7, 5, 3), kDigest, tracked, &none),
            with + "recortes:\n");
}

// A record's crops are told for the caller to look for; a record made with crops covers a run
// without, one made without them tells none, and one whose crops' line is damaged, or not last,
// matches nothing.
TEST(MatchRecord, TellsTheCropsOfARecordAndRefusesADamagedList) {
  const struct stat info = InfoOf(7, 5, 3);
  const RunSettings options;
  const std::string plain = IdentityRecord("a.avi", info, kDigest, options);
  const std::vector<long long> ids = {2, 3};
  const std::string cropped = IdentityRecord("a.avi", info, kDigest, options, &ids);
  const RecordMatch with = MatchRecord(cropped, "a.avi", info, options);
  EXPECT_EQ(with.verdict, Verdict::kSameFile);
  ASSERT_TRUE(with.crops.has_value());
  EXPECT_EQ(*with.crops, ids);
  const RecordMatch without = MatchRecord(plain, "a.avi", info, options);
  EXPECT_EQ(without.verdict, Verdict::kSameFile);
  EXPECT_FALSE(without.crops.has_value());
  for (const std::string& damaged :
       {plain + "recortes: 2 x\n", plain + "recortes: 2  3\n", plain + "recortes: -2\n",
        plain + "recortes: 2 3", plain + "recortes: 1\nvideos: no\n",
        plain + "recortes: 1234567890123456789\n"}) {
    EXPECT_EQ(MatchRecord(damaged, "a.avi", info, options).verdict, Verdict::kDiffers) << damaged;
  }
  RunSettings tracked = options;
  tracked.tracking = true;
  EXPECT_EQ(MatchRecord(cropped, "a.avi", info, tracked).verdict, Verdict::kDiffers);
}

}  // namespace

namespace {

TEST(RecordedCrops, AreTheIdsOfAWellFormedLastCropsLine) {
  const std::string plain = IdentityRecord("a.avi", InfoOf(7, 5, 3), kDigest, RunSettings());
  const std::vector<long long> ids = {3, 8};
  EXPECT_EQ(RecordedCrops(IdentityRecord("a.avi", InfoOf(7, 5, 3), kDigest, RunSettings(), &ids)),
            ids);
  for (const std::string& none :
       {plain, std::string(), plain + "recortes: 3 x\n", plain + "recortes: 3\nvideos: no\n"}) {
    EXPECT_TRUE(RecordedCrops(none).empty()) << none;
  }
}

}  // namespace
