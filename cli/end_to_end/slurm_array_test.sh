#!/usr/bin/env bash
# Runs the README's Slurm submission, word for word, with a stand-in for sbatch that records
# what it was asked, then every task of the array as Slurm would (SLURM_ARRAY_TASK_ID,
# SLURM_CPUS_PER_TASK, output into the log folder), and holds the outputs to a local run's,
# byte for byte. The list has CRLF ends, no end on its last line, and more lines than the
# array's tasks. Also checks that wrong arguments are told before anything is done, and the
# array's size for lists of 10 000 lines and more.
# Usage: slurm_array_test.sh DIRECTORY_OF_rectangulos-cli examples/rectangulos.sbatch README.md
set -euo pipefail
cli_dir=$(cd "$1" && pwd)
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
readme=$3
fail() { echo "FALLO: $*" >&2; exit 1; }

# The one submission line of the README's Slurm section.
submit=$(sed -n 's/^    \$ \(examples\/rectangulos\.sbatch .*\)$/\1/p' "$readme")
[ "$(printf '%s\n' "$submit" | grep -c .)" -eq 1 ] || fail "README: no single submission line"

work=$(mktemp -d /tmp/rectangulos-slurm.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p examples fake-bin videos/a videos/b
cp "$script" examples/
# sbatch's stand-in: one argument a line.
cat > fake-bin/sbatch <<'FAKE'
#!/bin/sh
printf '%s\n' "$@" > "$SBATCH_ARGS"
echo "Submitted batch job 42"
FAKE
chmod +x fake-bin/sbatch
export PATH=$work/fake-bin:$cli_dir:$PATH SBATCH_ARGS=$work/sbatch-args

angle=1
for clip in a/clip b/clip c d "e con espacio" f g; do
  ffmpeg -loglevel error -f lavfi -i "testsrc=size=160x120:rate=10:duration=0.5" \
    -vf "rotate=0.$angle" -c:v mjpeg "videos/$clip.avi"
  angle=$((angle + 1))
done
printf 'videos/%s.avi\r\n' a/clip b/clip c d "e con espacio" f > lista.txt
printf 'videos/g.avi' >> lista.txt

# Submitted with at most 3 tasks, so that each takes several lines: 7 lines, 3 per task.
MAX_TAREAS=3 eval "$submit"
[ -d registros ] || fail "registros/ not created before submission"
expected=$(printf '%s\n' "--array=1-3%50" examples/rectangulos.sbatch lista.txt 3)
[ "$(cat sbatch-args)" = "$expected" ] || fail "sbatch got: $(cat sbatch-args)"

mapfile -t args < sbatch-args
tasks=${args[0]#--array=1-}
tasks=${tasks%\%*}
for id in $(seq "$tasks"); do
  SLURM_JOB_ID=$((42 + id)) SLURM_ARRAY_JOB_ID=42 SLURM_ARRAY_TASK_ID=$id SLURM_CPUS_PER_TASK=2 \
    bash "${args[@]:1}" > "registros/42_$id.txt" 2>&1 || fail "task $id: $(cat "registros/42_$id.txt")"
done
grep -q "Total: 1 de 1" registros/42_3.txt || fail "task 3: $(cat registros/42_3.txt)"

rectangulos-cli --modo hough --videos --directorio local --lista lista.txt 2>/dev/null
[ "$(ls local | wc -l)" -eq 28 ] || fail "local run: $(ls local)"
diff -r salidas local >/dev/null || fail "outputs differ: $(diff -rq salidas local)"

# Run by sbatch directly, without an array, it says how to submit it.
status=0
SLURM_JOB_ID=7 bash examples/rectangulos.sbatch lista.txt 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "run as a job without an array: status $status"

# Wrong arguments are told alone, in Spanish, before anything is made or submitted.
mkdir mal
cp -r examples mal/
printf 'videos/c.avi\n' > mal/lista.txt
for case in "2|uso: examples/rectangulos.sbatch LISTA|" \
  "1|examples/rectangulos.sbatch: no se puede leer la lista «no-existe.txt»|no-existe.txt" \
  "1|examples/rectangulos.sbatch: no se puede leer la lista «examples»|examples" \
  "2|examples/rectangulos.sbatch: MAX_TAREAS debe ser un número entero mayor que 0, no «0»|lista.txt|0" \
  "2|examples/rectangulos.sbatch: MAX_TAREAS debe ser un número entero mayor que 0, no «-5»|lista.txt|-5" \
  "2|examples/rectangulos.sbatch: MAX_TAREAS debe ser un número entero mayor que 0, no «1e3»|lista.txt|1e3" \
  "2|examples/rectangulos.sbatch: MAX_TAREAS debe ser un número entero mayor que 0, no «08»|lista.txt|08" \
  "2|examples/rectangulos.sbatch: LÍNEAS_POR_TAREA y SLURM_ARRAY_TASK_ID deben ser números enteros mayores que 0|lista.txt||1|0" \
  "2|examples/rectangulos.sbatch: LÍNEAS_POR_TAREA y SLURM_ARRAY_TASK_ID deben ser números enteros mayores que 0|lista.txt||x|1"; do
  IFS='|' read -r expected_status message list max task per_task <<< "$case"
  rm -f sbatch-args
  status=0
  (cd mal && MAX_TAREAS=$max SLURM_ARRAY_TASK_ID=$task \
    bash examples/rectangulos.sbatch ${list:+"$list"} ${per_task:+"$per_task"}) 2> mal/err || status=$?
  [ "$status" -eq "$expected_status" ] && [ "$(cat mal/err)" = "$message" ] ||
    fail "«$case»: status $status, $(cat mal/err)"
  [ ! -e sbatch-args ] && [ ! -e mal/registros ] && [ ! -e mal/salidas ] || fail "«$case»: acted"
done

# A large archive still fits one array of at most 1000 tasks (Slurm's default MaxArraySize).
for case in "10000 --array=1-1000%50 10" "10001 --array=1-910%50 11" "999 --array=1-999%50 1"; do
  read -r lines array per_task <<< "$case"
  seq "$lines" | sed 's/$/.avi/' > grande.txt
  examples/rectangulos.sbatch grande.txt > /dev/null
  expected=$(printf '%s\n' "$array" examples/rectangulos.sbatch grande.txt "$per_task")
  [ "$(cat sbatch-args)" = "$expected" ] || fail "$lines lines: $(cat sbatch-args)"
done
echo "bien"
