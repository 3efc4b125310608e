// The recent videos as the panel keeps and shows them: in the user's Qt configuration
// (~/.config/rectangulos/rectangulos.conf, "videos_recientes"), newest first, and in a list of
// the panel by their names, each with its path as its data and tooltip. GUI thread only.
#ifndef APP_RECENT_VIDEO_BOX_H_
#define APP_RECENT_VIDEO_BOX_H_

#include <string>

class QComboBox;

/// Keeps path, a video just opened, first among the recent videos.
void RememberRecentVideo(const std::string& path);

/// Fills box with the recent videos.
void ShowRecentVideos(QComboBox& box);

#endif  // APP_RECENT_VIDEO_BOX_H_
