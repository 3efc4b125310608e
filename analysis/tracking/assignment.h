// Which track takes which detection in a frame. Each track may take any detection within its
// gate, at a cost of its distance over the gate (0 to 1); a track that takes none costs 1. The
// pairs are split into groups that share no track or detection (usually one track and one
// detection each), and within each group the assignment of least total cost is found exactly
// (the Hungarian method), so that when two objects pass each other each track keeps the
// detection nearest its own prediction even where a greedy choice would take the other's. A
// group of more than 64 tracks (only where more than the default 64 are allowed) is assigned
// nearest pair first, so that no frame costs the cube of its tracks. Ties go to the lower
// indices, so the result depends on the pairs alone. Pure; any thread.
#ifndef ANALYSIS_TRACKING_ASSIGNMENT_H_
#define ANALYSIS_TRACKING_ASSIGNMENT_H_

#include <vector>

namespace analysis {

/// Track track may take detection detection at cost (0 <= cost <= 1).
struct Pairing {
  int track;
  int detection;
  double cost;
};

/// Each track's detection, or -1: the assignment of least total cost over the given pairings,
/// 1 counted for each track left without one (in groups of up to 64 tracks). Each detection
/// goes to one track at most.
std::vector<int> Assign(int tracks, int detections, const std::vector<Pairing>& pairings);

/// The least-cost assignment of rows to distinct columns of a rows x columns cost matrix, row
/// after row (rows <= columns): each row's column.
std::vector<int> Hungarian(const std::vector<double>& costs, int rows, int columns);

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_ASSIGNMENT_H_
