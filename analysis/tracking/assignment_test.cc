#include "analysis/tracking/assignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <opencv2/core.hpp>

namespace analysis {
namespace {

double Total(const std::vector<double>& costs, int columns, const std::vector<int>& chosen) {
  double total = 0;
  for (size_t r = 0; r < chosen.size(); ++r) total += costs[r * columns + chosen[r]];
  return total;
}

TEST(Hungarian, FindsTheLeastCostOfEveryAssignment) {
  cv::RNG rng(21);
  for (int round = 0; round < 200; ++round) {
    const int rows = rng.uniform(1, 6), columns = rng.uniform(rows, 8);
    std::vector<double> costs(rows * columns);
    // Few distinct values, so that ties are common.
    for (double& c : costs) c = rng.uniform(0, 5) * 0.25;
    const std::vector<int> chosen = Hungarian(costs, rows, columns);
    std::vector<int> sorted = chosen;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "distinct columns";
    std::vector<int> columns_order(columns);
    std::iota(columns_order.begin(), columns_order.end(), 0);
    double least = 1e9;
    do {
      least = std::min(
          least, Total(costs, columns, {columns_order.begin(), columns_order.begin() + rows}));
    } while (std::next_permutation(columns_order.begin(), columns_order.end()));
    EXPECT_NEAR(Total(costs, columns, chosen), least, 1e-12) << round;
  }
}

TEST(Assign, GivesEachTrackTheDetectionOfLeastTotalCostWhereGreedyWouldNot) {
  // Two objects passing each other: track 0 is nearest detection 0, but taking it would leave
  // track 1 only detection 1, far off; the least total gives each its own.
  const std::vector<Pairing> pairings = {{0, 0, 0.1}, {0, 1, 0.2}, {1, 0, 0.15}, {1, 1, 0.9}};
  EXPECT_EQ(Assign(2, 2, pairings), (std::vector<int>{1, 0}));
}

TEST(Assign, LeavesATrackWithoutWhenThatCostsLess) {
  // Either track may take detection 0; the one nearer does, the other is left without.
  EXPECT_EQ(Assign(2, 1, {{0, 0, 0.5}, {1, 0, 0.1}}), (std::vector<int>{-1, 0}));
  // Giving track 0 detection 1 (0.85) lets track 1 have detection 0 (0.3): 1.15, less than
  // 0.2 + 1 for track 1 without; at 0.95 it would cost more, and track 1 goes without.
  EXPECT_EQ(Assign(2, 2, {{0, 0, 0.2}, {0, 1, 0.85}, {1, 0, 0.3}}), (std::vector<int>{1, 0}));
  EXPECT_EQ(Assign(2, 2, {{0, 0, 0.2}, {0, 1, 0.95}, {1, 0, 0.3}}), (std::vector<int>{0, -1}));
  EXPECT_EQ(Assign(3, 0, {}), (std::vector<int>{-1, -1, -1}));
}

TEST(Assign, BreaksTiesTowardsTheLowerIndicesAndKeepsGroupsApart) {
  EXPECT_EQ(Assign(2, 2, {{0, 0, 0.5}, {0, 1, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}}),
            (std::vector<int>{0, 1}));
  // Two groups that share nothing, listed interleaved.
  EXPECT_EQ(Assign(4, 4, {{2, 3, 0.1}, {0, 1, 0.3}, {3, 2, 0.2}, {1, 0, 0.4}, {0, 0, 0.9}}),
            (std::vector<int>{1, 0, 3, 2}));
}

// The two objects passing each other of above, in a group of 70 tracks (each of the others
// near its own detection and near detection 0): past 64 tracks in one group they are taken
// nearest first, which gives track 0 detection 0.
TEST(Assign, TakesALargeGroupNearestFirst) {
  std::vector<Pairing> pairings = {{0, 0, 0.1}, {0, 1, 0.2}, {1, 0, 0.15}, {1, 1, 0.9}};
  std::vector<int> expected = {0, 1};
  for (int t = 2; t < 70; ++t) {
    pairings.push_back({t, t, 0.1});
    pairings.push_back({t, 0, 0.99});
    expected.push_back(t);
  }
  EXPECT_EQ(Assign(70, 70, pairings), expected);
  // With one track fewer the group is solved exactly.
  pairings.resize(pairings.size() - 12);
  expected.resize(64);
  std::swap(expected[0], expected[1]);
  EXPECT_EQ(Assign(64, 70, pairings), expected);
}

}  // namespace
}  // namespace analysis
