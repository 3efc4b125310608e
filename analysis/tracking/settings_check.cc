#include "analysis/tracking/settings_check.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

using rectangulos::TrackerSettings;

namespace analysis {
namespace {

// The value as C++ writes it in the classic locale, whatever the program's.
template <typename T>
std::string Written(T value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

template <typename T>
void Require(bool holds, const char* field, const char* range, T value) {
  if (!holds) {
    throw std::invalid_argument(std::string(field) + " debe ser " + range + ": es " +
                                Written(value));
  }
}

void RequirePositive(double value, const char* field) {
  Require(std::isfinite(value) && value > 0, field, "un número finito mayor que 0", value);
}

void RequireNotNegative(double value, const char* field) {
  Require(std::isfinite(value) && value >= 0, field, "un número finito de 0 o más", value);
}

void RequireBetween(int value, int low, int high, const char* field) {
  const std::string range = "un entero de " + Written(low) + " a " + Written(high);
  Require(value >= low && value <= high, field, range.c_str(), value);
}

}  // namespace

void CheckTrackerSettings(const TrackerSettings& s) {
  RequirePositive(s.max_missed_seconds, "max_missed_seconds");
  RequireBetween(s.stable_window, 1, 32, "stable_window");
  RequireBetween(s.stable_hits, 1, s.stable_window, "stable_hits");
  RequirePositive(s.gate_distance, "gate_distance");
  RequirePositive(s.line_gate_rho, "line_gate_rho");
  RequirePositive(s.line_gate_theta, "line_gate_theta");
  RequireNotNegative(s.duplicate_distance, "duplicate_distance");
  RequireNotNegative(s.line_duplicate_rho, "line_duplicate_rho");
  RequireNotNegative(s.line_duplicate_theta, "line_duplicate_theta");
  RequirePositive(s.measurement_noise, "measurement_noise");
  RequirePositive(s.acceleration_noise, "acceleration_noise");
  RequireBetween(s.max_tracks, 1, 4096, "max_tracks");
  RequireBetween(s.max_detections, 1, 100000, "max_detections");
  RequireBetween(s.crop_longest_side, 16, 8192, "crop_longest_side");
}

}  // namespace analysis
