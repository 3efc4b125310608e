#include "app/player/position_text.h"

#include <cmath>
#include <cstdio>

std::string ClockText(double seconds) {
  const long tenths = seconds > 0 ? static_cast<long>(std::floor(seconds * 10 + 1e-6)) : 0;
  const long whole = tenths / 10;
  char text[40];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld,%ld", whole / 3600, whole / 60 % 60,
                  whole % 60, tenths % 10);
  } else {
    std::snprintf(text, sizeof text, "%02ld:%02ld,%ld", whole / 60, whole % 60, tenths % 10);
  }
  return text;
}

std::string PositionText(double time, std::optional<double> duration, long frame) {
  std::string text = ClockText(time);
  if (duration) text += " / " + ClockText(*duration);
  return text + " · fotograma " + std::to_string(frame);
}

std::string NoBarText(NoFrameIndex why) {
  switch (why) {
    case NoFrameIndex::kPending:
      return "Preparando la barra de posición…";
    case NoFrameIndex::kNoTimestamps:
      return "Sin barra de posición: los fotogramas de este vídeo no llevan su hora.";
    case NoFrameIndex::kCannotSeek:
      return "Sin barra de posición: este vídeo no tiene un índice con el que saltar.";
    case NoFrameIndex::kUnreadable:
      return "Sin barra de posición: no se ha podido leer el índice del vídeo.";
    case NoFrameIndex::kNotAFile:
      return "Sin barra de posición: esta fuente no tiene principio ni fin.";
  }
  return "";
}
