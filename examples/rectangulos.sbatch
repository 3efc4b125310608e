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

lista=${1:?"uso: $0 LISTA"}

if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  if [ -n "${SLURM_JOB_ID:-}" ]; then
    echo "$0: se envía ejecutándolo (\"$0 $lista\"), no con sbatch" >&2
    exit 2
  fi
  max_tareas=${MAX_TAREAS:-1000}
  # grep counts a last line without its newline too.
  lineas=$(grep -c '' "$lista" || true)
  [ "$lineas" -gt 0 ] || { echo "$0: $lista está vacía" >&2; exit 1; }
  por_tarea=$(( (lineas + max_tareas - 1) / max_tareas ))
  tareas=$(( (lineas + por_tarea - 1) / por_tarea ))
  mkdir -p registros
  exec sbatch --array="1-$tareas%50" "$0" "$lista" "$por_tarea"
fi

por_tarea=${2:?"uso: $0 LISTA LÍNEAS_POR_TAREA"}
primera=$(( (SLURM_ARRAY_TASK_ID - 1) * por_tarea + 1 ))
ultima=$(( SLURM_ARRAY_TASK_ID * por_tarea ))
# A list saved with CRLF ends would keep the \r in each path.
sed -n "${primera},${ultima}{s/\r\$//;p}" "$lista" |
  rectangulos-cli --trabajos "${SLURM_CPUS_PER_TASK:-1}" --modo hough --videos \
    --directorio salidas --lista -
