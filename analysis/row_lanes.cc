#include "analysis/row_lanes.h"

#include "analysis/avx2_objects.h"

RowLanes LanesRun(RowLanes lanes) {
  return lanes == RowLanes::kSixteen && Avx2ObjectsRun() ? RowLanes::kSixteen : RowLanes::kEight;
}
