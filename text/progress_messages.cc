#include "text/progress_messages.h"

#include <algorithm>
#include <cmath>

#include "text/name_characters.h"
#include "text/spanish_decimal.h"

namespace {

// "1 fotograma", "2 fotogramas".
std::string Frames(long count) {
  return std::to_string(count) + (count == 1 ? " fotograma" : " fotogramas");
}

std::string Rate(long frames, double seconds) {
  return OneDecimal(seconds > 0 ? frames / seconds : 0) + " fotogramas/s";
}

}  // namespace

std::string ProgressLine(long done, long total, double seconds) {
  const std::string counted =
      total > 0 ? std::to_string(done) + " de " + Frames(total) : Frames(done);
  return counted + ", " + Rate(done, seconds);
}

std::string SummaryLine(long frames, double seconds, long skipped) {
  const std::string line =
      Frames(frames) + " en " + OneDecimal(seconds) + " s (" + Rate(frames, seconds) + ")";
  if (skipped == 0) return line;
  return line + "; " + std::to_string(skipped) +
         (skipped == 1 ? " fotograma dañado omitido" : " fotogramas dañados omitidos");
}

std::string PassedOverText(long dropped, long other_files) {
  std::string text;
  if (dropped > 0) {
    text += "; " + std::to_string(dropped) +
            (dropped == 1 ? " fotograma de la transmisión saltado"
                          : " fotogramas de la transmisión saltados");
  }
  if (other_files > 0) {
    text += "; " + std::to_string(other_files) +
            (other_files == 1 ? " archivo que no es una imagen omitido"
                              : " archivos que no son imágenes omitidos");
  }
  return text;
}

std::string TimeLeft(double seconds) {
  const long whole = std::lround(std::max(0.0, seconds));
  if (whole < 60) return std::to_string(whole) + " s";
  if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
  const long minutes = whole / 60 % 60;
  return std::to_string(whole / 3600) + " h " + (minutes < 10 ? "0" : "") +
         std::to_string(minutes) + " min";
}

std::string BatchProgressLine(long files_done, long files_total, double frames_per_second,
                              std::optional<double> seconds_left) {
  std::string line = std::to_string(files_done) + " de " + std::to_string(files_total) +
                     " archivos · " + OneDecimal(frames_per_second) + " fotogramas/s";
  if (seconds_left) line += " · quedan " + TimeLeft(*seconds_left);
  return line;
}

std::string InputDoneText(bool interrupted, long frames, double seconds, long skipped) {
  return (interrupted ? "interrumpido tras " : "") + SummaryLine(frames, seconds, skipped);
}

std::string ListInterruptedMessage(const std::string& path) {
  return "Interrumpido al leer la lista " + ShownPath(path) + "; no se hizo nada.";
}

std::string TotalLine(bool interrupted, long done, size_t inputs, long before,
                      const std::string& summary) {
  return std::string(interrupted ? "Interrumpido. " : "") + "Total: " + std::to_string(done) +
         " de " + std::to_string(inputs) + " archivos hechos (" + std::to_string(before) +
         " ya lo estaban); " + summary;
}

std::string NotDoneHeading(size_t count) {
  return "No se pudieron hacer " + std::to_string(count) + ":";
}

std::string StandingLine(long done, size_t inputs, long failed, long pending) {
  return std::to_string(done) + " de " + std::to_string(inputs) + " archivos hechos, " +
         std::to_string(failed) + (failed == 1 ? " fallido, " : " fallidos, ") +
         std::to_string(pending) + (pending == 1 ? " pendiente" : " pendientes");
}

std::string FailedHeading(size_t count) { return "Fallaron " + std::to_string(count) + ":"; }
