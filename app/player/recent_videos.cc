#include "app/player/recent_videos.h"

#include <algorithm>

std::vector<std::string> WithRecentVideo(std::vector<std::string> recent, const std::string& path) {
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentVideos) recent.resize(kRecentVideos);
  return recent;
}
