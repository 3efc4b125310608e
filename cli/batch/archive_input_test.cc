#include "cli/batch/archive_input.h"

#include <gtest/gtest.h>

using rectangulos::AnalysisMode;

namespace {

// An input is done when its record is there, matching it, so the record of what the outputs
// were made from is given its name last, after the JSON, after the videos.
TEST(OutputsOf, NamesTheVideosFirstThenTheJsonAndTheRecordLast) {
  const OutputNames names{"a.jsonl", "a.cuadrados.avi", "a.bordes.avi", "a.origen", "a.fallo", "a"};
  const struct {
    AnalysisMode mode;
    bool videos;
    std::vector<std::string> order;
  } cases[] = {
      {AnalysisMode::kStandardHough,
       true,
       {"a.cuadrados.avi", "a.bordes.avi", "a.jsonl", "a.origen"}},
      // The contours mode draws no edge image.
      {AnalysisMode::kContours, true, {"a.cuadrados.avi", "a.jsonl", "a.origen"}},
      {AnalysisMode::kMultiScaleHough, false, {"a.jsonl", "a.origen"}},
  };
  for (const auto& c : cases) {
    RunSettings options;
    options.mode = c.mode;
    options.videos = c.videos;
    EXPECT_EQ(OutputsOf(names, options), c.order);
  }
}

}  // namespace
