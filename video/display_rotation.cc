#include "video/display_rotation.h"

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

int UprightQuarterTurns(const AVStream& stream) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  // FFmpeg gives the angle counterclockwise; a degenerate matrix gives NaN.
  const double clockwise = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (!std::isfinite(clockwise)) return 0;
  const double quarters = clockwise / 90;
  const double whole = std::round(quarters);
  // Within a degree of a quarter turn, as the ffmpeg command takes it.
  if (std::fabs(quarters - whole) * 90 >= 1) return 0;
  return ((static_cast<int>(whole) % 4) + 4) % 4;
}

bool TurnClockwise(const cv::Mat& picture, int quarter_turns, cv::Mat& upright) {
  static constexpr cv::RotateFlags kTurns[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                               cv::ROTATE_90_COUNTERCLOCKWISE};
  try {
    cv::rotate(picture, upright, kTurns[quarter_turns - 1]);
  } catch (const cv::Exception&) {
    return false;
  }
  return true;
}

bool OrientAsExif(const cv::Mat& picture, int orientation, cv::Mat& upright) {
  try {
    switch (orientation) {
      case 2:
        cv::flip(picture, upright, 1);
        break;
      case 4:
        cv::flip(picture, upright, 0);
        break;
      case 5:
        cv::transpose(picture, upright);
        break;
      case 7:
        cv::transpose(picture, upright);
        cv::flip(upright, upright, -1);
        break;
      case 3:
        return TurnClockwise(picture, 2, upright);
      case 6:
        return TurnClockwise(picture, 1, upright);
      case 8:
        return TurnClockwise(picture, 3, upright);
      default:
        picture.copyTo(upright);
    }
  } catch (const cv::Exception&) {
    return false;
  }
  return true;
}
