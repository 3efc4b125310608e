// Turning pictures upright as their file asks. Phones store pictures as the sensor sees them
// and mark the stream with the turn that shows them upright (a display matrix, which FFmpeg
// reads from an MP4's or MOV's track header); video players and the ffmpeg command apply it,
// and so do the programs, so that frames are analysed and shown as the user sees the video.
// Quarter turns only, as the ffmpeg command: another angle or a mirroring is left alone. A
// photograph's EXIF orientation (video/exif_orientation.h) is applied whole, its mirrorings
// too, as image viewers show it. Any thread.
#ifndef VIDEO_DISPLAY_ROTATION_H_
#define VIDEO_DISPLAY_ROTATION_H_

#include <opencv2/core.hpp>

struct AVStream;

/// The clockwise quarter turns, 0 to 3, that show the stream's pictures upright.
int UprightQuarterTurns(const AVStream& stream);

/// picture turned clockwise by quarter_turns (1 to 3) quarter turns, written into upright;
/// false when there is no memory for it.
[[nodiscard]] bool TurnClockwise(const cv::Mat& picture, int quarter_turns, cv::Mat& upright);

/// picture as EXIF orientation (2 to 8) shows it upright, written into upright: mirrored
/// left to right (2), turned half round (3), mirrored top to bottom (4), transposed (5),
/// turned a quarter clockwise (6), transposed across the other diagonal (7), turned a quarter
/// counterclockwise (8); false when there is no memory for it.
[[nodiscard]] bool OrientAsExif(const cv::Mat& picture, int orientation, cv::Mat& upright);

#endif  // VIDEO_DISPLAY_ROTATION_H_
