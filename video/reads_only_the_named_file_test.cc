// Files that name other files, opened as videos: nothing but the named file is ever opened.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "testing/avi_files.h"
#include "video/capture_source.h"

namespace {

// The names of the files opened in a directory from its construction on.
class OpenedFiles {
 public:
  explicit OpenedFiles(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, dir.c_str(), IN_OPEN);
  }
  ~OpenedFiles() { close(fd_); }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    alignas(inotify_event) char events[16384];
    for (ssize_t got; (got = read(fd_, events, sizeof events)) > 0;) {
      for (char* at = events; at < events + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) names.insert(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_;
};

TEST(OpenVideoFile, OpensNoFileThatAVideoNames) {
  TemporaryDirectory dir;
  const std::vector<cv::Mat> frames(2, SolidFrame(cv::Size(32, 24), cv::Scalar(0, 0, 255)));
  const std::string secret = dir / "secreto.avi";
  WriteUncompressedAvi(secret, frames, true);
  const std::string playlist =
      "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + secret + "\n#EXT-X-ENDLIST\n";
  const struct {
    const char* name;
    std::string text;  // written as the file, unless it is a video
    size_t frames;
  } cases[] = {
      {"lista.avi", playlist, 0},
      {"guion.avi", "ffconcat version 1.0\nfile " + secret + "\nfile secreto.avi\n", 0},
      {"manifiesto.avi",
       "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
       "mediaPresentationDuration=\"PT1S\" minBufferTime=\"PT1S\"><Period><AdaptationSet>"
       "<Representation id=\"1\" bandwidth=\"1\"><BaseURL>" +
           secret + "</BaseURL></Representation></AdaptationSet></Period></MPD>\n",
       0},
      {"subtitulada.avi", "", 2},
  };
  for (const auto& c : cases) {
    if (c.frames == 0) {
      std::ofstream(dir / c.name) << c.text;
    } else {
      WriteAviWithSubtitleFile(dir / c.name, frames, playlist);
    }
    const OpenedFiles opened(dir.path());
    EXPECT_EQ(DecodeVideoFile(dir / c.name).size(), c.frames) << c.name;
    EXPECT_EQ(opened.Names(), std::set<std::string>{c.name});
  }
}

}  // namespace
