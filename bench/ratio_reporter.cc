/*
 * Gathers real times while the console output is printed, then pairs benchmarks by name for the
 * closing table. ReportRuns fills the two maps, which TimeOf reads when Finalize asks for each
 * side of a pair.
 */
#include "bench/ratio_reporter.h"

#include <cstdio>
#include <numeric>

namespace {

constexpr const char* kBase = "/straightforward/";
constexpr const char* kOurs = "/ours/";

double Mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // The function name lacks suffixes such as the repetition count, so single runs and their
    // median share one key.
    const std::string& name = run.run_name.function_name;
    if (run.run_type == Run::RT_Iteration) {
      times_[name].push_back(run.GetAdjustedRealTime());
    } else if (run.aggregate_name == "median") {
      medians_[name] = run.GetAdjustedRealTime();
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::TimeOf(const std::string& name) const {
  const auto median = medians_.find(name);
  if (median != medians_.end()) return median->second;
  const auto samples = times_.find(name);
  return samples == times_.end() ? 0 : Mean(samples->second);
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\n%-34s %12s %12s %8s\n", "ms per frame (real time)", "plain", "ours", "ratio");
  std::map<std::string, double> names = medians_;
  for (const auto& entry : times_) names[entry.first] = 0;
  for (const auto& entry : names) {
    const std::string& name = entry.first;
    // "contours/straightforward/640x480" splits into "contours" and "640x480", whose partner is
    // "contours/ours/640x480".
    const size_t at = name.find(kBase);
    if (at == std::string::npos) continue;
    const std::string group = name.substr(0, at);
    const std::string size = name.substr(at + std::string(kBase).size());
    const double base = TimeOf(name), mine = TimeOf(group + kOurs + size);
    // A zero means the partner never ran, for instance when filtered out; skipping it also avoids
    // dividing by zero. Times of 90 and 30 over 9 frames print as 10.00, 3.33 and 3.00x.
    if (mine == 0) continue;
    std::printf("%-34s %12.2f %12.2f %7.2fx\n", (group + " " + size).c_str(), base / frames_,
                mine / frames_, base / mine);
  }
  std::fflush(stdout);
}
