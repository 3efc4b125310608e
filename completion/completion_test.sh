#!/usr/bin/env bash
# Sources rectangulos-cli's bash completion, as bash does when the command is typed, and holds
# what it offers to the command's own help: every option, the modes after --modo, and file names
# where an input or an output goes.
# Usage: completion_test.sh RECTANGULOS-CLI COMPLETION-FILE
set -uo pipefail
command=$1
# shellcheck source=completion/rectangulos-cli
source "$2"
failures=0

registered=$(complete -p rectangulos-cli)
function=${registered#*-F }
function=${function%% *}

# What completing the last of the words offers, sorted, one a line; the words as readline splits
# them, "=" apart.
offered() {
  COMP_WORDS=(rectangulos-cli "$@")
  COMP_CWORD=$#
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function"
  ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

expect() {
  local what=$1 expected=$2 actual=$3
  if [[ $actual != "$expected" ]]; then
    printf 'FALLO: %s\n  se esperaba:\n%s\n  se ofrece:\n%s\n' "$what" "$expected" "$actual"
    failures=$((failures + 1))
  fi
}

lines() { printf '%s\n' "$@" | LC_ALL=C sort; }

help=$("$command" --help) || { echo "FALLO: $command --help"; exit 1; }
modes=$(sed -n 's/.*\[--modo \([^]]*\)\].*/\1/p' <<<"$help" | head -1 | tr '|' '\n' | LC_ALL=C sort)
[[ $(wc -l <<<"$modes") -ge 4 ]] || { echo "FALLO: no hay modos en la sinopsis"; exit 1; }
help_options=$(grep -oE '(^|[[:space:][(|,])--?[a-z][a-z-]*([[:space:],=|)]|$)' <<<"$help" |
  grep -oE -- '--?[a-z][a-z-]*' | LC_ALL=C sort -u)

expect "--mo" "--modo" "$(offered --mo)"
expect "--modo " "$modes" "$(offered --modo '')"
expect "--modo=" "$modes" "$(offered --modo =)"
expect "--modo=hough-" "$(lines hough-multiescala hough-prob)" "$(offered --modo = hough-)"
expect "--umbral " "" "$(offered --umbral '')"
expect "opciones de la ayuda que «-» no ofrece (abajo)" "" \
  "$(LC_ALL=C comm -23 <(echo "$help_options") <(offered -))"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
touch "clip uno.avi" clip2.avi -- -x.avi
mkdir carpeta
expect "ENTRADA" "$(lines "clip uno.avi" clip2.avi)" "$(offered cl)"
expect "ENTRADA tras un modo" "$(lines "clip uno.avi" clip2.avi)" "$(offered --modo hough cl)"
expect "--salida=" "$(lines "clip uno.avi" clip2.avi)" "$(offered --salida = cl)"
expect "ENTRADA tras --" "-x.avi" "$(offered --umbral 30 -- -x)"
expect "--json " "$(lines - -x.avi carpeta "clip uno.avi" clip2.avi)" "$(offered --json '')"
expect "--json -- --mo" "--modo" "$(offered --json -- --mo)"
expect "--directorio " "carpeta" "$(offered --directorio '')"

((failures == 0)) && echo "La compleción ofrece lo que dice la ayuda."
exit $((failures > 0))
