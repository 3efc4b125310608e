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
    const std::string& name = run.run_name.function_name;
    if (run.run_type == Run::RT_Iteration) {
      times_[name].push_back(run.GetAdjustedRealTime());
    } else if (run.aggregate_name == "median") {
      medians_[name] = run.GetAdjustedRealTime();
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\n%-34s %12s %12s %8s\n", "ms per frame (real time)", "plain", "ours", "ratio");
  for (const auto& [name, samples] : times_) {
    const size_t at = name.find(kBase);
    if (at == std::string::npos) continue;
    const std::string ours =
        name.substr(0, at) + kOurs + name.substr(at + std::string(kBase).size());
    if (!times_.count(ours)) continue;
    const double base = medians_.count(name) ? medians_[name] : Mean(samples);
    const double mine = medians_.count(ours) ? medians_[ours] : Mean(times_[ours]);
    const std::string label =
        name.substr(0, at) + " " + name.substr(at + std::string(kBase).size());
    std::printf("%-34s %12.2f %12.2f %7.2fx\n", label.c_str(), base / frames_, mine / frames_,
                base / mine);
  }
  std::fflush(stdout);
}
