#include "analysis/tracking/assignment.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

namespace analysis {
namespace {

// Cost of a pair that may not be made: larger than any sum of allowed ones.
constexpr double kForbidden = 1e9;

// Groups of tracks and detections joined by pairings, by union-find over tracks 0..tracks-1
// and detections tracks..tracks+detections-1.
class Groups {
 public:
  explicit Groups(int size) : parent_(size) { std::iota(parent_.begin(), parent_.end(), 0); }
  int Root(int i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(int a, int b) {
    a = Root(a), b = Root(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<int> parent_;
};

// The Hungarian method takes rows^2 columns steps: past this many tracks in one group (only
// with more tracks allowed than the default 64, all near one another) the pairs are taken
// nearest first instead, which takes pairs log pairs.
constexpr size_t kMostExactTracks = 64;

// The pairings taken nearest first, ties to the lower indices, each track and detection once.
void AssignGreedily(std::vector<const Pairing*> pairings, std::vector<int>& chosen) {
  std::sort(pairings.begin(), pairings.end(), [](const Pairing* a, const Pairing* b) {
    return std::tie(a->cost, a->track, a->detection) < std::tie(b->cost, b->track, b->detection);
  });
  std::vector<int> taken;
  for (const Pairing* p : pairings) {
    if (chosen[p->track] >= 0 ||
        std::find(taken.begin(), taken.end(), p->detection) != taken.end()) {
      continue;
    }
    chosen[p->track] = p->detection;
    taken.push_back(p->detection);
  }
}

// One group's assignment: its tracks, their detections, the pairings between them.
void AssignGroup(const std::vector<int>& tracks, const std::vector<int>& detections,
                 const std::vector<const Pairing*>& pairings, std::vector<int>& chosen) {
  if (tracks.size() > kMostExactTracks) return AssignGreedily(pairings, chosen);
  // One column per detection, then one per track standing for "none", at cost 1 for that
  // track alone.
  const int rows = static_cast<int>(tracks.size());
  const int columns = static_cast<int>(detections.size()) + rows;
  std::vector<double> costs(static_cast<size_t>(rows) * columns, kForbidden);
  const auto row_of = [&](int track) {
    return static_cast<int>(std::lower_bound(tracks.begin(), tracks.end(), track) - tracks.begin());
  };
  const auto column_of = [&](int detection) {
    return static_cast<int>(std::lower_bound(detections.begin(), detections.end(), detection) -
                            detections.begin());
  };
  for (const Pairing* p : pairings) {
    costs[static_cast<size_t>(row_of(p->track)) * columns + column_of(p->detection)] = p->cost;
  }
  for (int r = 0; r < rows; ++r) {
    costs[static_cast<size_t>(r) * columns + detections.size() + r] = 1;
  }
  const std::vector<int> columns_taken = Hungarian(costs, rows, columns);
  for (int r = 0; r < rows; ++r) {
    const int c = columns_taken[r];
    if (c < static_cast<int>(detections.size())) chosen[tracks[r]] = detections[c];
  }
}

}  // namespace

std::vector<int> Assign(int tracks, int detections, const std::vector<Pairing>& pairings) {
  std::vector<int> chosen(tracks, -1);
  Groups groups(tracks + detections);
  for (const Pairing& p : pairings) groups.Join(p.track, tracks + p.detection);
  // Each group's members in ascending order, gathered by its root (its lowest member).
  std::vector<std::vector<int>> group_tracks(tracks + detections);
  std::vector<std::vector<int>> group_detections(tracks + detections);
  std::vector<std::vector<const Pairing*>> group_pairings(tracks + detections);
  for (const Pairing& p : pairings) group_pairings[groups.Root(p.track)].push_back(&p);
  for (int t = 0; t < tracks; ++t) group_tracks[groups.Root(t)].push_back(t);
  for (int d = 0; d < detections; ++d) group_detections[groups.Root(tracks + d)].push_back(d);
  for (int root = 0; root < tracks; ++root) {
    if (group_pairings[root].empty()) continue;
    AssignGroup(group_tracks[root], group_detections[root], group_pairings[root], chosen);
  }
  return chosen;
}

std::vector<int> Hungarian(const std::vector<double>& costs, int rows, int columns) {
  // The shortest augmenting path method with row and column potentials, O(rows^2 columns);
  // index 0 stands for "no row" and "no column".
  const double infinity = std::numeric_limits<double>::infinity();
  std::vector<double> u(rows + 1), v(columns + 1);
  std::vector<int> row_of_column(columns + 1), way(columns + 1);
  const auto cost = [&](int r, int c) {
    return costs[static_cast<size_t>(r - 1) * columns + c - 1];
  };
  for (int r = 1; r <= rows; ++r) {
    row_of_column[0] = r;
    int column = 0;
    std::vector<double> least(columns + 1, infinity);
    std::vector<char> used(columns + 1, false);
    do {
      used[column] = true;
      const int row = row_of_column[column];
      double delta = infinity;
      int next = 0;
      for (int c = 1; c <= columns; ++c) {
        if (used[c]) continue;
        const double reduced = cost(row, c) - u[row] - v[c];
        if (reduced < least[c]) least[c] = reduced, way[c] = column;
        if (least[c] < delta) delta = least[c], next = c;
      }
      for (int c = 0; c <= columns; ++c) {
        if (used[c]) {
          u[row_of_column[c]] += delta;
          v[c] -= delta;
        } else {
          least[c] -= delta;
        }
      }
      column = next;
    } while (row_of_column[column] != 0);
    do {
      const int previous = way[column];
      row_of_column[column] = row_of_column[previous];
      column = previous;
    } while (column != 0);
  }
  std::vector<int> column_of_row(rows, -1);
  for (int c = 1; c <= columns; ++c) {
    if (row_of_column[c] != 0) column_of_row[row_of_column[c] - 1] = c - 1;
  }
  return column_of_row;
}

}  // namespace analysis
