#!/bin/bash
# rectangulos-cli over an archive as a Slurm job array, from the directory that holds the list.
#
# Submit it by running it, not through sbatch:  examples/rectangulos.sbatch lista.txt
# It then creates registros/ (Slurm opens each task's --output before the task starts, so the
# folder must exist at submission), counts the list's lines and submits itself as an array of
# at most MAX_TAREAS tasks (Slurm's default MaxArraySize is 1001), 50 at once. Task ID does
# lines (ID-1)*K+1 to ID*K of the list, K the lines per task, with as many files at once as
# CPUs it was given. A task whose files are done already ends at once, so the same command can
# be run again after a failure.
#SBATCH --job-name=rectangulos
#SBATCH --cpus-per-task=2
#SBATCH --output=registros/%A_%a.txt
set -euo pipefail

# Each is checked before anything is read, made or submitted, so that a mistake is told alone.
# A whole number of 1 up, in 9 digits at most: nothing the shell's arithmetic reads otherwise.
entero() { [[ $1 =~ ^[1-9][0-9]{0,8}$ ]]; }
[ $# -ge 1 ] && [ -n "$1" ] || { echo "uso: $0 LISTA" >&2; exit 2; }
lista=$1
[ -f "$lista" ] && [ -r "$lista" ] || { echo "$0: no se puede leer la lista «$lista»" >&2; exit 1; }

if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  if [ -n "${SLURM_JOB_ID:-}" ]; then
    echo "$0: se envía ejecutándolo (\"$0 $lista\"), no con sbatch" >&2
    exit 2
  fi
  max_tareas=${MAX_TAREAS:-1000}
  entero "$max_tareas" ||
    { echo "$0: MAX_TAREAS debe ser un número entero mayor que 0, no «$max_tareas»" >&2; exit 2; }
  # grep counts a last line without its newline too.
  lineas=$(grep -c '' "$lista" || true)
  [ "$lineas" -gt 0 ] || { echo "$0: $lista está vacía" >&2; exit 1; }
  por_tarea=$(( (lineas + max_tareas - 1) / max_tareas ))
  tareas=$(( (lineas + por_tarea - 1) / por_tarea ))
  mkdir -p registros
  exec sbatch --array="1-$tareas%50" "$0" "$lista" "$por_tarea"
fi

por_tarea=${2:-}
entero "$por_tarea" && entero "$SLURM_ARRAY_TASK_ID" ||
  { echo "$0: LÍNEAS_POR_TAREA y SLURM_ARRAY_TASK_ID deben ser números enteros mayores que 0" >&2
    exit 2; }
primera=$(( (SLURM_ARRAY_TASK_ID - 1) * por_tarea + 1 ))
ultima=$(( SLURM_ARRAY_TASK_ID * por_tarea ))
# A list saved with CRLF ends would keep the \r in each path.
sed -n "${primera},${ultima}{s/\r\$//;p}" "$lista" |
  rectangulos-cli --trabajos "${SLURM_CPUS_PER_TASK:-1}" --modo hough --videos \
    --directorio salidas --lista -
