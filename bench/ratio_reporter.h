// Console output of the benchmark followed by a table of speed ratios: for every benchmark named
// "<group>/straightforward/<size>" with a partner "<group>/ours/<size>", the time of the first
// over the time of the second.
#ifndef BENCH_RATIO_REPORTER_H_
#define BENCH_RATIO_REPORTER_H_

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/// The console reporter, with the ratio table printed at the end (medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  /// Times in the table are divided by frames_per_iteration: milliseconds per frame.
  explicit RatioReporter(int frames_per_iteration) : frames_(frames_per_iteration) {}
  /// Reports the runs as usual and keeps their real times for the table.
  void ReportRuns(const std::vector<Run>& runs) override;
  /// Prints the ratio table.
  void Finalize() override;

 private:
  /// The median real time of a benchmark when repeated, else the mean; 0 when never run.
  double TimeOf(const std::string& name) const;

  int frames_;
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
};

#endif  // BENCH_RATIO_REPORTER_H_
