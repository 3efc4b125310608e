#!/usr/bin/env bash
# Runs the whole test suite (scripts/test.sh, or with --sanitize scripts/sanitize.sh) on two
# CPUs that a busy loop on each keeps fully loaded, as a shared CI machine can be: a test whose
# premise holds only by timing fails here. RUNS times in a row (1 by default), stopping at the
# first failure; CPUS (0,1 by default) picks the two CPUs. The busy loops are stopped however
# the script ends.
# Usage: scripts/test-under-load.sh [--sanitize] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
suite=scripts/test.sh
if [ "${1:-}" = --sanitize ]; then
  suite=scripts/sanitize.sh
  shift
fi
runs=${1:-1}
cpus=${CPUS:-0,1}

loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_loops EXIT
for cpu in ${cpus//,/ }; do
  taskset -c "$cpu" bash -c 'while :; do :; done' &
  loops+=($!)
done

for ((run = 1; run <= runs; run++)); do
  start=$SECONDS
  if ! taskset -c "$cpus" "$suite"; then
    echo "test-under-load: la ejecución $run de $runs falló" >&2
    exit 1
  fi
  echo "test-under-load: ejecución $run de $runs correcta en $((SECONDS - start)) s" >&2
done
