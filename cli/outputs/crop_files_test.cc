#include "cli/outputs/crop_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "testing/avi_files.h"

using rectangulos::TrackCrop;

namespace {

const OutputNames kNames{"a.jsonl", "a.cuadrados.avi", "a.bordes.avi", "a.origen", "a.fallo", "a"};

TrackCrop CropOf(std::int64_t id) {
  TrackCrop crop;
  crop.id = id;
  crop.image = cv::Mat(6, 4, CV_8UC3, cv::Scalar(10, 20, 30 + id));
  return crop;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename());
  return names;
}

// Only hidden temporary names until published; a PNG under its own name after.
TEST(CropFiles, NamesEachCropWhenWrittenOrAllTogetherAsAsked) {
  for (const bool each : {true, false}) {
    TemporaryDirectory folder;
    const auto directory = OutputDirectory::Open(folder.path());
    CropFiles crops(*directory, kNames, each);
    ASSERT_TRUE(crops.Keep(CropOf(3)));
    ASSERT_TRUE(crops.Keep(CropOf(1)));
    EXPECT_EQ(crops.ids(), (std::vector<long long>{3, 1}));
    const std::set<std::string> named = {"a.recorte-1.png", "a.recorte-3.png"};
    if (!each) {
      for (const std::string& name : Names(folder.path())) EXPECT_EQ(name.rfind(".tmp-", 0), 0u);
      ASSERT_TRUE(crops.PublishAll());
    }
    EXPECT_EQ(Names(folder.path()), named) << each;
  }
}

// A crop never published (the input failed or was interrupted) leaves nothing.
TEST(CropFiles, LeavesNothingOfCropsNotPublished) {
  TemporaryDirectory folder;
  const auto directory = OutputDirectory::Open(folder.path());
  {
    CropFiles crops(*directory, kNames, false);
    ASSERT_TRUE(crops.Keep(CropOf(2)));
    EXPECT_EQ(Names(folder.path()).size(), 1u);
  }
  EXPECT_TRUE(Names(folder.path()).empty());
}

// A name taken by something that cannot be replaced by a file fails with the crop's path, and
// a link planted under the name is replaced, never written through.
TEST(CropFiles, ReplacesAPlantedLinkAndTellsAFailureWithItsPath) {
  TemporaryDirectory folder;
  const auto directory = OutputDirectory::Open(folder.path());
  const std::string target = folder / "otro";
  ASSERT_EQ(symlink(target.c_str(), (folder / "a.recorte-1.png").c_str()), 0);
  ASSERT_EQ(mkdir((folder / "a.recorte-2.png").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder / "a.recorte-2.png/x").c_str(), 0755), 0);
  CropFiles crops(*directory, kNames, true);
  ASSERT_TRUE(crops.Keep(CropOf(1)));
  struct stat info;
  EXPECT_EQ(lstat((folder / "a.recorte-1.png").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_NE(stat(target.c_str(), &info), 0) << "nothing written through the link";
  EXPECT_FALSE(crops.Keep(CropOf(2)));
  EXPECT_EQ(crops.failed_path(), folder / "a.recorte-2.png");
  EXPECT_NE(crops.failed_error(), 0);
}

}  // namespace

namespace {

// An earlier run's crops of ids this one did not make go; those it made, and others' files, stay.
TEST(CropFiles, RemovesTheCropsOfAnEarlierRunItDidNotMake) {
  TemporaryDirectory folder;
  const auto directory = OutputDirectory::Open(folder.path());
  for (const char* name : {"a.recorte-1.png", "a.recorte-4.png", "b.recorte-4.png"}) {
    std::ofstream(folder / name) << "antes";
  }
  CropFiles crops(*directory, kNames, false);
  ASSERT_TRUE(crops.Keep(CropOf(1)));
  ASSERT_TRUE(crops.PublishAll());
  crops.RemoveOthers({1, 4, 9});
  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"a.recorte-1.png", "b.recorte-4.png"}));
  EXPECT_NE(std::ifstream(folder / "a.recorte-1.png").get(), 'a') << "this run's own";
}

}  // namespace
