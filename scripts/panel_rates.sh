#!/bin/bash
# The panel's frame rates as its user sees them: the real program under openbox on a virtual
# 1920x1080 screen plays the textured Chambord clip of scripts/bench_processes.py at 1280x720
# and 1920x1080 in each mode, picked in the panel and opened through the file dialog, and the
# closing status under "Cuadrados" ("Fin del vídeo · N fotogramas · R fps de media") is read as a
# screen reader reads it (scripts/read_status_bars.py, AT-SPI). Prints a table mode x size, one
# column per run, and the load average before each run. SPEED is the item of the panel's
# "Velocidad:" list the runs play at: Máxima (as fast as frames are read and analysed), or ×1
# (the clips' own 30 frames a second); a rate marked * is of a run that told it fell behind.
# Usage: scripts/panel_rates.sh [PROGRAM [RUNS [FRAMES [SPEED]]]]   (build/app/rectangulos, 2,
# 90, Máxima)
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
program=$(realpath "${1:-$root/build/app/rectangulos}")
runs=${2:-2}
frames=${3:-90}
speed=${4:-Máxima}
speeds=(Máxima ×0,25 ×0,5 ×1 ×2)
speed_steps=
for i in "${!speeds[@]}"; do [ "${speeds[i]}" = "$speed" ] && speed_steps=$i; done
[ -n "$speed_steps" ] || { echo "SPEED: uno de ${speeds[*]}" >&2; exit 2; }
clips=$root/build/bench/clips
mkdir -p "$clips"
# Every mode's --modo name and panel item, in the panel's order, as the build lists the modes'
# records.
modes=() items=()
while IFS=$'\t' read -r name item _; do
  modes+=("$name") items+=("$item")
done <"$root/build/analysis/modes.tsv" || exit 1

# With no session bus of its own, the script runs itself again inside one, which the
# accessibility bus and the program then share; what the bus's services write is dropped.
if [ -z "${PANEL_RATES_BUS:-}" ]; then
  PANEL_RATES_BUS=1 exec dbus-run-session -- "$0" "$program" "$runs" "$frames" "$speed" 3>&1 >/dev/null 2>&1
fi
exec 1>&3 3>&-

work=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

for size in 1280x720 1920x1080; do
  (cd "$here" && python3 -c "import bench_processes as b; b.make_clip('$root/media/chambord_castle_1024x768.jpg', ${size%x*}, ${size#*x}, $frames, '$clips/chambord_${size}_$frames.avi')")
done

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
pids+=($!)
# The accessibility bus, its address left on the screen's root window, where Qt looks first
# (the launcher does not always put it there itself).
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
sleep 1
address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress | sed "s/^('\(.*\)',)\$/\1/")
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$address"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The closing status of one run of clip $1 in the mode $2 places down the panel's list.
closing_status() {
  XDG_CONFIG_HOME=$work/config QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >/dev/null 2>&1 &
  local app=$!
  local panel=
  for _ in $(seq 600); do
    panel=$(xdotool search --onlyvisible --name "^Detección de rectángulos\$" 2>/dev/null | head -1)
    [ -n "$panel" ] && break
    sleep 0.1
  done
  sleep 1
  if (($2 > 0)); then
    xdotool mousemove --window "$panel" 200 84 click 1    # the mode list
    sleep 0.5
    for _ in $(seq "$2"); do xdotool key Down; sleep 0.1; done
    xdotool key Return
  fi
  if ((speed_steps > 0)); then
    xdotool mousemove --window "$panel" 469 20 click 1    # "Velocidad:"
    sleep 0.5
    for _ in $(seq "$speed_steps"); do xdotool key Down; sleep 0.1; done
    xdotool key Return
  fi
  xdotool mousemove --window "$panel" 140 52 click 1      # "Entrada de AVI"
  xdotool mousemove --window "$panel" 168 160 click 1     # "Abrir vídeo"
  # The file dialog, once it has the keyboard.
  for _ in $(seq 300); do
    [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" != "Detección de rectángulos" ] &&
      break
    sleep 0.1
  done
  sleep 0.5
  xdotool type --delay 10 "$1"
  xdotool key Return
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name '^Cuadrados$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  # Over once the program rests; the status bar is read only then, so as not to slow the run.
  local before
  for _ in $(seq 120); do
    before=$(cpu_ticks "$app"); sleep 1
    (($(cpu_ticks "$app") - before < 5)) && break
  done
  local read=
  for _ in $(seq 20); do
    read=$("$here/read_status_bars.py" 2>/dev/null)
    grep -q $'^Cuadrados\tstatus bar\tFin del vídeo' <<<"$read" && break
    sleep 0.5
  done
  # The mode the run had, and its closing status.
  awk -F'\t' '$2 == "combo box" {print $3}' <<<"$read" | head -1
  awk -F'\t' '$1 == "Cuadrados" && $2 == "status bar" {print $3}' <<<"$read"
  kill "$app"
  wait "$app" 2>/dev/null || true
}

echo "$program, Chambord clip of $frames frames at $speed; frames/s at the end of each run (load average)"
printf '| %-17s | %-9s |' mode size
for run in $(seq "$runs"); do printf ' run %s |' "$run"; done
echo
for step in "${!modes[@]}"; do
  for size in 1280x720 1920x1080; do
    printf '| %-17s | %-9s |' "${modes[step]}" "$size"
    for _ in $(seq "$runs"); do
      load=$(cut -d' ' -f1 /proc/loadavg)
      { read -r item; read -r status; } < <(closing_status "$clips/chambord_${size}_$frames.avi" "$step")
      rate=$(sed -n 's/^Fin del vídeo · .* · \([0-9,]*\) fps de media$/\1/p;
        s/^Fin del vídeo · .* · \([0-9,]*\) fps de media · fue más lento que el vídeo$/\1*/p' <<<"$status")
      [ "$item" = "${items[step]}" ] || rate=
      printf ' %s (%s) |' "${rate:-"¿${item:-}: ${status:-}?"}" "$load"
    done
    echo
  done
done
