// Photographs whose EXIF orientation says how to show them, made with exiftool in every kind
// that carries one, decoded upright.
#include "video/exif_orientation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "testing/avi_files.h"
#include "testing/run_command.h"
#include "video/image_decoder.h"

namespace {

constexpr int kCell = 8;

// A picture of cells of kCell pixels, each of its own colour, as rows of letters name them.
cv::Mat Cells(const std::vector<std::string>& rows) {
  cv::Mat picture(static_cast<int>(rows.size()) * kCell, static_cast<int>(rows[0].size()) * kCell,
                  CV_8UC3);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const int letter = rows[y][x] - 'a';
      picture(cv::Rect(x * kCell, y * kCell, kCell, kCell))
          .setTo(cv::Scalar(40 * letter, 255 - 40 * letter, letter % 2 ? 220 : 30));
    }
  }
  return picture;
}

// The stored picture is a b c over d e f; how viewers show it for each orientation.
const struct {
  int orientation;
  std::vector<std::string> upright;
} kShown[] = {
    {1, {"abc", "def"}},     {2, {"cba", "fed"}},     {3, {"fed", "cba"}},
    {4, {"def", "abc"}},     {5, {"ad", "be", "cf"}}, {6, {"da", "eb", "fc"}},
    {7, {"fc", "eb", "da"}}, {8, {"cf", "be", "ad"}},
};

int OpenRead(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

ImageKind KindOf(int fd) {
  uint8_t start[kImageSignatureBytes];
  return ImageKindOf(start, pread(fd, start, sizeof start, 0)).value();
}

TEST(DecodeImage, ShowsEachOrientationOfEveryKindThatCarriesOneAsViewersDo) {
  TemporaryDirectory dir;
  const cv::Mat stored = Cells({"abc", "def"});
  // Lossless kinds compare exactly; a JPEG's cells within its coding error.
  const struct {
    const char* extension;
    std::vector<int> parameters;
    double tolerance;
  } kinds[] = {
      {".png", {}, 0},
      {".tiff", {}, 0},
      {".webp", {cv::IMWRITE_WEBP_QUALITY, 101}, 0},
      {".jpg", {cv::IMWRITE_JPEG_QUALITY, 100}, 12},
  };
  for (const auto& shown : kShown) {
    // One exiftool run tags the picture of every kind.
    std::vector<std::string> args = {"-q", "-overwrite_original",
                                     "-Orientation#=" + std::to_string(shown.orientation)};
    for (const auto& kind : kinds) {
      args.push_back(dir / (std::string("foto") + kind.extension));
      ASSERT_TRUE(cv::imwrite(args.back(), stored, kind.parameters)) << args.back();
    }
    const CommandResult tagged = RunCommand("/usr/bin/exiftool", args);
    ASSERT_EQ(tagged.status, 0) << tagged.err;
    const cv::Mat expected = Cells(shown.upright);
    for (const auto& kind : kinds) {
      const std::string path = dir / (std::string("foto") + kind.extension);
      SCOPED_TRACE(path + " orientation " + std::to_string(shown.orientation));
      const int fd = OpenRead(path);
      EXPECT_EQ(ExifOrientation(fd, KindOf(fd)), shown.orientation);
      cv::Mat frame;
      ASSERT_EQ(DecodeImage(fd, frame), ImageRead::kImage);
      close(fd);
      ASSERT_EQ(frame.size(), expected.size());
      EXPECT_LE(cv::norm(frame, expected, cv::NORM_INF), kind.tolerance);
    }
  }
}

TEST(ExifOrientation, TakesABlockThatDoesNotParseOrAnOrientationOutOfRangeAsUpright) {
  TemporaryDirectory dir;
  const std::string tiff_header("II*\0\x08\0\0\0", 8);
  const auto entry = [](uint16_t tag, uint16_t type, uint32_t count, uint16_t value) {
    std::string bytes(12, '\0');
    bytes[0] = tag & 255, bytes[1] = tag >> 8, bytes[2] = type & 255, bytes[3] = type >> 8;
    bytes[4] = count & 255, bytes[8] = value & 255, bytes[9] = value >> 8;
    return bytes;
  };
  const std::string one_entry("\x01\0", 2);
  const struct {
    std::string bytes;
    int orientation;
  } cases[] = {
      {tiff_header + one_entry + entry(0x0112, 3, 1, 6), 6},
      {tiff_header + one_entry + entry(0x0112, 3, 1, 9), 1},
      {tiff_header + one_entry + entry(0x0112, 3, 1, 0), 1},
      {tiff_header + one_entry + entry(0x0112, 4, 1, 6), 1},
      {tiff_header + one_entry + entry(0x0112, 3, 2, 6), 1},
      {tiff_header + std::string("\xFF\xFF", 2) + entry(0x0112, 3, 1, 3), 3},
      {tiff_header + one_entry, 1},
      {std::string("II*\0\xFF\xFF\xFF\x7F", 8), 1},
      {std::string("II*\0", 4), 1},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "bloque.tiff";
    std::ofstream(path, std::ios::binary) << c.bytes;
    const int fd = OpenRead(path);
    EXPECT_EQ(ExifOrientation(fd, ImageKind::kTiff), c.orientation);
    close(fd);
  }
}

}  // namespace
