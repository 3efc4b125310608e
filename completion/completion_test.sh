#!/usr/bin/env bash
# Sources rectangulos-cli's bash completion, as bash does when the command is typed, and holds
# what it offers to the command's own help, which the option table makes: every option and no
# other, what each one's value is (the modes after --modo, numbers, a directory, file names),
# and file names where an input goes.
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
# The help's entries, each option two columns in with what its value is called, if it has one
# ("--modo M", "-h, --help", "--"): option -> value.
declare -A value_of=()
# An option whose value may be left out, "--camara[=DISPOSITIVO]", is its name, its value "=".
while IFS= read -r line; do
  [[ $line =~ ^\ \ (-[^\ ,]*(,\ -[^\ ]*)?)(\ ([^\ ]+))?(\ \ |$) ]] || continue
  value=${BASH_REMATCH[4]}
  for name in ${BASH_REMATCH[1]//,/}; do
    if [[ $name =~ ^(.*)\[=(.*)\]$ ]]; then
      name=${BASH_REMATCH[1]} value="=${BASH_REMATCH[2]}"
    fi
    value_of[$name]=$value
  done
done <<<"$help"
((${#value_of[@]} >= 13)) || { echo "FALLO: no hay opciones en la ayuda"; exit 1; }

expect "--mo" "$(lines --modo --modo-camara)" "$(offered --mo)"
expect "--modo " "$modes" "$(offered --modo '')"
expect "--modo=" "$modes" "$(offered --modo =)"
expect "--modo=hough-" "$(grep '^hough-' <<<"$modes")" "$(offered --modo = hough-)"
expect "«-» ofrece las opciones de la ayuda" "$(lines "${!value_of[@]}")" "$(offered -)"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
touch "clip uno.avi" clip2.avi -- -x.avi
mkdir carpeta
files=$(lines -x.avi carpeta "clip uno.avi" clip2.avi)
expect "ENTRADA" "$(lines "clip uno.avi" clip2.avi)" "$(offered cl)"
expect "ENTRADA tras un modo" "$(lines "clip uno.avi" clip2.avi)" "$(offered --modo hough cl)"
expect "--salida=" "$(lines "clip uno.avi" clip2.avi)" "$(offered --salida = cl)"
expect "ENTRADA tras --" "-x.avi" "$(offered --umbral 30 -- -x)"
expect "--json -- --umb" "--umbral" "$(offered --json -- --umb)"

# Each option's value as the help calls it: the modes, a number or numbers ("X,Y,ANCHO,ALTO"),
# a directory, a file or "-", a file. After an option with a value, "--" is that value; after one without, it ends the
# options.
for option in "${!value_of[@]}"; do
  value=${value_of[$option]}
  [[ $option == -- ]] && continue
  if [[ -z $value ]]; then
    expect "$option -- --umb" "" "$(offered "$option" -- --umb)"
    continue
  fi
  # A value after "=" only: without it, what follows is an input; with it, the video nodes.
  if [[ $value == =* ]]; then
    expect "$option -- --umb" "" "$(offered "$option" -- --umb)"
    expect "$option cl" "$(lines "clip uno.avi" clip2.avi)" "$(offered "$option" cl)"
    nodes=$(compgen -G '/dev/video*' | grep -E '^/dev/video[0-9]+$' | LC_ALL=C sort)
    expect "$option=" "$nodes" "$(offered "$option" =)"
    continue
  fi
  expect "$option -- --umb" "--umbral" "$(offered "$option" -- --umb)"
  case $value in
    M) wanted=$modes ;;
    N | *,* | ANCHOxALTO@FPS) wanted= ;;
    DIR) wanted=carpeta ;;
    *'|-') wanted=$(lines - "$files") ;;
    RUTA* | ARCHIVO*) wanted=$files ;;
    *)
      echo "FALLO: $option $value: la prueba no sabe qué se completa para $value"
      failures=$((failures + 1))
      continue
      ;;
  esac
  expect "$option " "$wanted" "$(offered "$option" '')"
done

((failures == 0)) && echo "La compleción ofrece lo que dice la ayuda."
exit $((failures > 0))
