#include "video/image_sequence_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "testing/avi_files.h"
#include "testing/run_command.h"
#include "video/image_kind.h"
#include "video/image_listing.h"

namespace {

// What reading a sequence to its end gave: each frame's name and size, and the counts.
struct Sequence {
  std::vector<std::string> names;
  std::vector<cv::Size> sizes;
  FrameRead last = FrameRead::kFrame;
  long skipped_files = 0;
  long skipped_frames = 0;
};

Sequence ReadAll(FrameSource& source) {
  Sequence read;
  cv::Mat frame;
  while ((read.last = source.NextFrame(frame)) == FrameRead::kFrame) {
    read.names.push_back(source.FrameName());
    read.sizes.push_back(frame.size());
  }
  read.skipped_files = source.SkippedFiles();
  read.skipped_frames = source.SkippedFrames();
  return read;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Encoded(const char* extension, cv::Size size) {
  std::vector<uchar> bytes;
  cv::imencode(extension, SolidFrame(size, cv::Scalar(20, 120, 220)), bytes);
  return {bytes.begin(), bytes.end()};
}

TEST(OpenImageFolder, ReadsItsImagesInNaturalOrderByContentPassingOverTheRest) {
  TemporaryDirectory outside;
  Write(outside / "fuera.png", Encoded(".png", {8, 8}));
  TemporaryDirectory dir;
  Write(dir / "foto10.png", Encoded(".png", {40, 30}));
  Write(dir / "foto2.jpg", Encoded(".jpg", {64, 48}));
  Write(dir / "foto1.bmp", Encoded(".bmp", {20, 10}));
  Write(dir / "foto3.tiff", Encoded(".tiff", {12, 16}));
  Write(dir / "foto4.webp", Encoded(".webp", {30, 30}));
  Write(dir / "es_png.dat", Encoded(".png", {10, 20}));
  Write(dir / "no_es.jpg", "texto, no una imagen\n");
  Write(dir / "notas.txt", "notas\n");
  Write(dir / "rota.png", Encoded(".png", {40, 30}).substr(0, 60));
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  Write(dir / "sub/dentro.png", Encoded(".png", {8, 8}));
  ASSERT_EQ(symlink((outside / "fuera.png").c_str(), (dir / "enlace.png").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "tuberia.png").c_str(), 0600), 0);

  const OpenedImages opened = OpenImageFolder(dir.path());
  ASSERT_TRUE(opened.source);
  EXPECT_EQ(opened.source->FrameCount(), 9) << "the regular files";
  const Sequence read = ReadAll(*opened.source);
  EXPECT_EQ(read.last, FrameRead::kEnd);
  EXPECT_EQ(read.names, (std::vector<std::string>{"es_png.dat", "foto1.bmp", "foto2.jpg",
                                                  "foto3.tiff", "foto4.webp", "foto10.png"}));
  EXPECT_EQ(read.sizes,
            (std::vector<cv::Size>{{10, 20}, {20, 10}, {64, 48}, {12, 16}, {30, 30}, {40, 30}}));
  // no_es.jpg, notas.txt, the sub-folder, the link and the pipe; the cut PNG is damaged.
  EXPECT_EQ(read.skipped_files, 5);
  EXPECT_EQ(read.skipped_frames, 1);
}

TEST(OpenImageFolder, SkipsAnImageOverThePixelLimitAndGoesOn) {
  TemporaryDirectory dir;
  const CommandResult made =
      RunCommand("/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=s=8000x4400",
                                     "-frames:v", "1", dir / "a_grande.png"});
  ASSERT_EQ(made.status, 0) << made.err;
  Write(dir / "b_pequena.png", Encoded(".png", {16, 16}));
  const Sequence read = ReadAll(*OpenImageFolder(dir.path()).source);
  EXPECT_EQ(read.names, std::vector<std::string>{"b_pequena.png"});
  EXPECT_EQ(read.skipped_frames, 1);
}

TEST(OpenImageFiles, ReadsADamagedImageThatFrameThreadsWouldAbortOn) {
  // A WebP the fuzzer made: FFmpeg 5.1 decoding it with frame threads fails an assertion and
  // aborts the process; with one thread it gives what it can.
  const std::string damaged = std::string(RECTANGULOS_IMAGE_CORPUS) + "/damaged_threaded.webp";
  const Sequence read = ReadAll(*OpenImageFiles({damaged, damaged}).source);
  EXPECT_EQ(read.last, FrameRead::kEnd);
  EXPECT_EQ(read.names.size() + read.skipped_frames, 2u);
  EXPECT_LE(DecodeVideoFile(damaged).size(), 1u) << "as a file too";
}

TEST(OpenImageFolder, TellsWhyAFolderCannotBeRead) {
  TemporaryDirectory dir;
  Write(dir / "archivo.png", Encoded(".png", {8, 8}));
  ASSERT_EQ(mkdir((dir / "vacia").c_str(), 0755), 0);
  const struct {
    std::string path;
    ImagesOpenFailure failure;
  } cases[] = {
      {dir / "no_existe", ImagesOpenFailure::kNoFolder},
      {dir / "archivo.png", ImagesOpenFailure::kNoFolder},
      {dir / "vacia", ImagesOpenFailure::kNoFiles},
  };
  for (const auto& c : cases) {
    const OpenedImages opened = OpenImageFolder(c.path);
    EXPECT_FALSE(opened.source) << c.path;
    EXPECT_EQ(opened.failure, c.failure) << c.path;
  }
}

TEST(OpenImageFiles, ReadsTheNamedFilesInTheirOrderWithTheirPathsAsGiven) {
  TemporaryDirectory dir;
  Write(dir / "b.png", Encoded(".png", {8, 6}));
  Write(dir / "a.jpg", Encoded(".jpg", {16, 8}));
  Write(dir / "c.txt", "texto\n");
  const OpenedImages opened = OpenImageFiles(
      {dir / "b.png", dir / "no_existe.png", dir / "c.txt", dir.path(), dir / "a.jpg"});
  ASSERT_TRUE(opened.source);
  const Sequence read = ReadAll(*opened.source);
  EXPECT_EQ(read.names, (std::vector<std::string>{dir / "b.png", dir / "a.jpg"}));
  EXPECT_EQ(read.skipped_files, 3);
  EXPECT_EQ(OpenImageFiles({}).failure, ImagesOpenFailure::kNoFiles);
}

TEST(NaturalLess, OrdersNumbersByValueAndTiesByBytes) {
  std::vector<std::string> names = {"foto10.jpg", "foto2.jpg", "Foto1.jpg",  "foto1.jpg",
                                    "foto02.jpg", "foto.jpg",  "007",        "7",
                                    "a",          "ñ.jpg",     "foto2b.jpg", "8"};
  std::sort(names.begin(), names.end(), NaturalLess);
  EXPECT_EQ(names, (std::vector<std::string>{"007", "7", "8", "Foto1.jpg", "a", "foto.jpg",
                                             "foto1.jpg", "foto02.jpg", "foto2.jpg", "foto2b.jpg",
                                             "foto10.jpg", "ñ.jpg"}));
  for (const auto& a : names) EXPECT_FALSE(NaturalLess(a, a)) << a;
}

TEST(ListFolder, ListsManyFilesSortedWithNamesOnly) {
  TemporaryDirectory dir;
  constexpr int kFiles = 3000;
  for (int i = kFiles; i > 0; --i) Write(dir / ("img" + std::to_string(i) + ".jpg"), "");
  const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const FolderListing listing = ListFolder(fd);
  close(fd);
  ASSERT_EQ(listing.names.size(), static_cast<size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i)
    ASSERT_EQ(listing.names[i], "img" + std::to_string(i + 1) + ".jpg");
}

TEST(ImageKindOf, KnowsEachKindByItsSignatureAlone) {
  const struct {
    std::string start;
    std::optional<ImageKind> kind;
  } cases[] = {
      {"\xFF\xD8\xFF\xE0", ImageKind::kJpeg},
      {"\x89PNG\r\n\x1A\n", ImageKind::kPng},
      {std::string("BM\x46\0\0\0\0\0\0\0", 10), ImageKind::kBmp},
      {"BM, dijo", std::nullopt},
      {std::string("II*\0", 4), ImageKind::kTiff},
      {std::string("MM\0*", 4), ImageKind::kTiff},
      {std::string("RIFF\x10\0\0\0WEBP", 12), ImageKind::kWebp},
      {std::string("RIFF\x10\0\0\0AVI ", 12), std::nullopt},
      {"GIF89a", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImageKindOf(reinterpret_cast<const uint8_t*>(c.start.data()), c.start.size()), c.kind)
        << c.start;
  }
}

}  // namespace
