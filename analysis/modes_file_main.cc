// Writes the modes' records (modes.h) to the file named, at build time, for the scripts that run
// every mode (scripts/bench_processes.py, scripts/panel_rates.sh): one mode a line, in the panel's
// order, as "COMMAND-NAME<TAB>PANEL-ITEM<TAB>EDGE-IMAGE" with the edge image "1" or "0".
#include <cstdio>
#include <fstream>

#include "analysis/modes.h"

using analysis::kModes;
using analysis::ModeRecord;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s ARCHIVO\n", argv[0]);
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary);
  for (const ModeRecord& record : kModes) {
    file << record.command_name << '\t' << record.panel_item << '\t' << record.edge_image << '\n';
  }
  file.close();
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
