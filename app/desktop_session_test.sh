#!/bin/bash
# The panel over a working session, as a user drives it: the real program under openbox on a
# virtual screen, keys and clicks from xdotool. Checks that the image windows never cover one
# another as the mode changes during a run and between runs, that they leave the keyboard focus
# with the panel, and that the idle program stays idle after the file dialog while files change
# in the folder it showed last. Usage: desktop_session_test.sh RECTANGULOS [WIDTHxHEIGHT]
set -u
program=$1
screen=${2:-1920x1080}
work=$(mktemp -d)
failures=0
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT

fail() { echo "FALLO: $*"; failures=$((failures + 1)); }
step() { echo "· $*"; }

# Waits up to 20 s for a visible window titled exactly $1; its id.
visible_window() {
  local id
  # A minute: on a loaded machine the program's first start loads Qt and OpenCV slowly.
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# "left top right bottom" of a window's client area on the screen.
rect() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, x+w, y+h}'
}

# Fails unless the visible image windows named lie side by side, none covering another.
expect_no_overlap() {
  local what=$1; shift
  local rects=()
  for name in "$@"; do
    local id; id=$(visible_window "$name") || { fail "$what: no hay ventana «$name»"; return; }
    rects+=("$(rect "$id")")
  done
  for ((i = 0; i < ${#rects[@]}; ++i)); do
    for ((j = i + 1; j < ${#rects[@]}; ++j)); do
      read -r l1 t1 r1 b1 <<<"${rects[i]}"; read -r l2 t2 r2 b2 <<<"${rects[j]}"
      if ((l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1)); then
        fail "$what: «$(echo "$@" | cut -d' ' -f$((i + 1)))» (${rects[i]}) y la ventana $((j + 1)) (${rects[j]}) se solapan"
      fi
    done
  done
}

expect_panel_active() {
  sleep 0.5
  local active; active=$(xdotool getactivewindow getwindowname 2>/dev/null)
  [ "$active" = "Detección de rectángulos" ] || fail "$1: la ventana activa es «$active», no el panel"
}

expect_hidden() {
  sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] || fail "$2: «$1» sigue a la vista"
}

# The mode list, opened with a click and moved by steps (negative: up), then closed with Enter.
pick_mode() {
  local panel=$1 steps=$2 key=Down
  ((steps < 0)) && { key=Up; steps=$((-steps)); }
  xdotool mousemove --window "$panel" 200 84 click 1
  sleep 0.5
  for _ in $(seq "$steps"); do xdotool key "$key"; sleep 0.1; done
  xdotool key Return
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Fails unless the program is analysing frames ($1 true) or resting (false), by its CPU time
# over a second: a run takes a good part of a core, a resting program next to nothing.
expect_busy() {
  local before; before=$(cpu_ticks "$app"); sleep 1
  local used=$(($(cpu_ticks "$app") - before))
  if [ "$1" = true ]; then ((used >= 5)) || fail "$2: la ejecución se ha detenido ($used ticks/s)"
  else ((used < 5)) || fail "$2: la ejecución sigue ($used ticks/s)"; fi
}

# Xvfb picks a free display itself and writes its number once it takes clients, so that tests
# run at once, or another X server, never share one.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb no arranca"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
# The suite runs Qt offscreen; this test wants the real windows on the virtual screen.
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1
ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=30 -t 120 -c:v mpeg4 -q:v 20 "$work/clip.avi" ||
  { echo "no se pudo crear el vídeo de prueba"; exit 1; }
mkdir "$work/descargas"

step "contornos desde la línea de órdenes"
# A run in the contours mode from the command line, then the mode changed during it.
XDG_CONFIG_HOME=$work/config "$program" "$work/clip.avi" >/dev/null 2>&1 & app=$!; pids+=($app)
panel=$(visible_window "Detección de rectángulos") || { echo "el panel no aparece"; exit 1; }
visible_window Cuadrados >/dev/null || fail "la ejecución no empieza"
expect_panel_active "al empezar la ejecución"
for name in "Detección de rectángulos" Entrada Cuadrados; do
  xprop -id "$(visible_window "$name")" _NET_WM_ICON | grep -q "Icon (64 x 64)" ||
    fail "«$name» no lleva el icono del programa"
done
expect_no_overlap "contornos" Entrada Cuadrados
step "a un modo Hough"
pick_mode "$panel" 1
visible_window "Bordes de Canny" >/dev/null || fail "el modo Hough no muestra bordes"
expect_panel_active "tras pasar a un modo Hough"
expect_no_overlap "contornos → Hough" Entrada Cuadrados "Bordes de Canny"
# The arrows go on picking modes while the list has the focus: the run must not stop.
xdotool key Down; sleep 0.3; xdotool key Down; sleep 0.5
expect_panel_active "tras cambiar de modo con las flechas"
expect_busy true "tras cambiar de modo con las flechas"
step "de vuelta a contornos"
pick_mode "$panel" -3
expect_hidden "Bordes de Canny" "Hough → contornos"
expect_no_overlap "Hough → contornos" Entrada Cuadrados

step "una tecla en una ventana de imagen"
# A key in an image window the user clicked into still stops the run, which then rests.
xdotool mousemove --window "$(visible_window Entrada)" 100 150 click 1; sleep 0.3; xdotool key q
sleep 1
expect_busy false "tras una tecla en «Entrada»"

step "una ejecución Hough y otra de contornos"
# A run in a Hough mode, then one in the contours mode: the file dialog goes to the downloads
# folder both times, typed in its name field.
open_file() {
  xdotool windowactivate "$panel" 2>/dev/null; sleep 0.5
  xdotool mousemove --window "$panel" 168 160 click 1   # "Abrir vídeo"
  sleep 1.5
  xdotool type --delay 20 "$1"; xdotool key Return
}
pick_mode "$panel" 1
xdotool mousemove --window "$panel" 140 52 click 1      # "Entrada de AVI"
cp "$work/clip.avi" "$work/descargas/clip.avi"
open_file "$work/descargas/clip.avi"
visible_window "Bordes de Canny" >/dev/null || fail "la ejecución Hough no muestra bordes"
expect_panel_active "tras abrir un vídeo en un modo Hough"
expect_no_overlap "ejecución Hough" Entrada Cuadrados "Bordes de Canny"
xdotool mousemove --window "$panel" 168 200 click 1     # "Parar vídeo"
sleep 1
pick_mode "$panel" -1
open_file "$work/descargas/clip.avi"
sleep 1.5
expect_hidden "Bordes de Canny" "ejecución de contornos tras una Hough"
expect_no_overlap "ejecución de contornos" Entrada Cuadrados
xdotool mousemove --window "$panel" 168 200 click 1
sleep 1

step "inactivo"
# Idle after the dialog: ten seconds of files coming and going in its last folder.
(for i in $(seq 200); do echo "$i" >"$work/descargas/parte$i.tmp"; rm -f "$work/descargas/parte$((i - 1)).tmp"; sleep 0.05; done) &
churn=$!; pids+=($churn)
sleep 0.5
before=$(cpu_ticks "$app")
sleep 10
idle=$(($(cpu_ticks "$app") - before))
wait "$churn"
echo "inactivo tras el diálogo, con archivos cambiando: $idle ticks de CPU en 10 s ($(getconf CLK_TCK)/s)"
((idle <= 20)) || fail "el programa inactivo usa $idle ticks en 10 s"

kill "$app"
wait "$app" 2>/dev/null
echo "fallos: $failures"
exit $((failures > 0))
