// The last videos opened, newest first, as the panel offers them again. Plain values; any
// thread.
#ifndef APP_PLAYER_RECENT_VIDEOS_H_
#define APP_PLAYER_RECENT_VIDEOS_H_

#include <string>
#include <vector>

/// How many videos are offered.
inline constexpr size_t kRecentVideos = 5;

/// recent with path opened now: path first, once, and at most kRecentVideos in all.
std::vector<std::string> WithRecentVideo(std::vector<std::string> recent, const std::string& path);

#endif  // APP_PLAYER_RECENT_VIDEOS_H_
