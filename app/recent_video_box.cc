#include "app/recent_video_box.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <vector>

#include "app/player/recent_videos.h"
#include "text/name_characters.h"

namespace {

// Where the recent videos are kept: the user's configuration folder, with Qt's own.
QSettings Configuration() { return QSettings(QSettings::UserScope, "rectangulos", "rectangulos"); }

constexpr const char* kRecentVideosKey = "videos_recientes";

std::vector<std::string> RecentVideos() {
  std::vector<std::string> videos;
  for (const QString& path : Configuration().value(kRecentVideosKey).toStringList()) {
    videos.push_back(QFile::encodeName(path).toStdString());
  }
  return videos;
}

// A file's name as a message may show it.
QString Shown(const QString& name) { return QString::fromStdString(ShownText(name.toStdString())); }

}  // namespace

void RememberRecentVideo(const std::string& path) {
  QStringList videos;
  for (const std::string& video : WithRecentVideo(RecentVideos(), path)) {
    videos << QFile::decodeName(video.c_str());
  }
  Configuration().setValue(kRecentVideosKey, videos);
}

void ShowRecentVideos(QComboBox& box) {
  box.clear();
  for (const std::string& video : RecentVideos()) {
    const QString path = QFile::decodeName(video.c_str());
    box.addItem(Shown(QFileInfo(path).fileName()), path);
    box.setItemData(box.count() - 1, Shown(path), Qt::ToolTipRole);
  }
}
