#include "cli/archive_input.h"

#include <gtest/gtest.h>

using rectangulos::AnalysisMode;

namespace {

// An input is done when its JSON is there, so the JSON is given its name last, after the
// record that says what the outputs were made from, after the videos.
TEST(OutputsOf, NamesTheVideosFirstThenTheRecordAndTheJsonLast) {
  const OutputNames names{"a.jsonl", "a.cuadrados.avi", "a.bordes.avi", "a.origen", "a.fallo"};
  const struct {
    AnalysisMode mode;
    bool videos;
    std::vector<std::string> order;
  } cases[] = {
      {AnalysisMode::kStandardHough,
       true,
       {"a.cuadrados.avi", "a.bordes.avi", "a.origen", "a.jsonl"}},
      // The contours mode draws no edge image.
      {AnalysisMode::kContours, true, {"a.cuadrados.avi", "a.origen", "a.jsonl"}},
      {AnalysisMode::kMultiScaleHough, false, {"a.origen", "a.jsonl"}},
  };
  for (const auto& c : cases) {
    CliOptions options;
    options.mode = c.mode;
    options.videos = c.videos;
    EXPECT_EQ(OutputsOf(names, options), c.order);
  }
}

}  // namespace
