#!/bin/bash
# The panel over a working session, as a user drives it: the real program under openbox on a
# virtual screen, keys and clicks from xdotool. Checks that the image windows never cover one
# another as the mode changes during a run and between runs, that they leave the keyboard focus
# with the panel, and that the idle program stays idle after the file dialog while files change
# in the folder it showed last. Every step waits for what it needs to see (app/desktop_testing.sh).
# Usage: desktop_session_test.sh RECTANGULOS SCRIPTS [WIDTHxHEIGHT]
set -u
program=$1 scripts=$2 screen=${3:-1920x1080}
# The accessibility bus, through which the run's position is read, needs a session bus: the
# script runs itself again inside one.
if [ -z "${SESSION_TEST_BUS:-}" ]; then
  SESSION_TEST_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
source "$(dirname "$0")/desktop_testing.sh"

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
    await_window "$name"
    rects+=("$(rect "$found_window")")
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

# Fails unless the panel has the focus once the window manager has done what it was asked:
# every focus change asked of it is made by then.
expect_panel_active() {
  await_quiet "$window_manager"
  local active; active=$(xdotool getactivewindow getwindowname 2>/dev/null)
  [ "$active" = "Detección de rectángulos" ] || fail "$1: la ventana activa es «$active», no el panel"
}


# The mode list, opened with a click and moved by $2 steps (negative: up), then closed with
# Enter; waits until it reads mode $3.
pick_mode() {
  local panel=$1 steps=$2 key=Down
  ((steps < 0)) && { key=Up; steps=$((-steps)); }
  xdotool mousemove --window "$panel" 200 84 click 1
  for _ in $(seq "$steps"); do xdotool key "$key"; done
  xdotool key Return
  await "el modo «$3»" list_reads "$3"
}

await_position() { await_text described "Posición del vídeo" "$1"; }
# Fails unless the run goes on: the frame shown changes.
expect_running() {
  read_text described "Posición del vídeo"
  [[ $text =~ fotograma ]] || { fail "$1: no hay ejecución («$text»)"; return; }
  await "$1: otro fotograma" position_is_not "$text"
}
position_is_not() {
  local was=$1
  read_text described "Posición del vídeo"
  [ "$text" != "$was" ]
}

# Fails unless the program, its run over, rests: under five ticks of processor time in a
# second, once it has done what it had to do.
expect_resting() {
  await_position '^$'
  await_quiet "$app"
  local before; before=$(cpu_ticks "$app"); sleep 1
  local used=$(($(cpu_ticks "$app") - before))
  ((used < 5)) || fail "$1: la ejecución sigue ($used ticks/s)"
}

start_desktop "$screen"
start_accessibility
ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=30 -t 120 -c:v mpeg4 -q:v 20 "$work/clip.avi" ||
  give_up "no se pudo crear el vídeo de prueba"
mkdir "$work/descargas"

step "contornos desde la línea de órdenes"
# A run in the contours mode from the command line, then the mode changed during it.
XDG_CONFIG_HOME=$work/config QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" "$work/clip.avi" \
  >/dev/null 2>&1 & app=$!; pids+=($app)
await_window "Detección de rectángulos"
panel=$found_window
await_window Cuadrados
await_position 'fotograma [0-9]+$'
expect_panel_active "al empezar la ejecución"
for name in "Detección de rectángulos" Entrada Cuadrados; do
  await_window "$name"
  xprop -id "$found_window" _NET_WM_ICON | grep -q "Icon (64 x 64)" ||
    fail "«$name» no lleva el icono del programa"
done
expect_no_overlap "contornos" Entrada Cuadrados
step "a un modo Hough"
pick_mode "$panel" 1 "Transf. Hough"
await_window "Bordes de Canny"
expect_panel_active "tras pasar a un modo Hough"
expect_no_overlap "contornos → Hough" Entrada Cuadrados "Bordes de Canny"
# The arrows go on picking modes while the list has the focus: the run must not stop.
xdotool key Down
await "el modo siguiente con la flecha" list_reads "Transf. Hough Prob."
xdotool key Down
await "el modo siguiente con la flecha" list_reads "Tr.. Hough multiescala"
expect_panel_active "tras cambiar de modo con las flechas"
expect_running "tras cambiar de modo con las flechas"
step "de vuelta a contornos"
pick_mode "$panel" -3 Contornos
await_no_window "Bordes de Canny"
expect_no_overlap "Hough → contornos" Entrada Cuadrados

step "una tecla en una ventana de imagen"
# A key in an image window the user clicked into still stops the run, which then rests.
await_window Entrada
entrada=$found_window
xdotool mousemove --window "$entrada" 100 150 click 1
await "el foco en «Entrada»" has_focus "$entrada"
xdotool key q
expect_resting "tras una tecla en «Entrada»"

step "una ejecución Hough y otra de contornos"
# A run in a Hough mode, then one in the contours mode: the file dialog goes to the downloads
# folder both times, typed in its name field.
open_file() {
  activate "$panel"
  xdotool mousemove --window "$panel" 168 160 click 1   # "Abrir vídeo"
  answer_dialog Abrir "$1"
}
activate "$panel"
pick_mode "$panel" 1 "Transf. Hough"
xdotool mousemove --window "$panel" 140 52 click 1      # "Entrada de AVI"
cp "$work/clip.avi" "$work/descargas/clip.avi"
open_file "$work/descargas/clip.avi"
await_window "Bordes de Canny"
await_position 'fotograma [0-9]+$'
expect_panel_active "tras abrir un vídeo en un modo Hough"
expect_no_overlap "ejecución Hough" Entrada Cuadrados "Bordes de Canny"
xdotool mousemove --window "$panel" 168 200 click 1     # "Parar vídeo"
await_position '^$'
pick_mode "$panel" -1 Contornos
open_file "$work/descargas/clip.avi"
await_position 'fotograma [0-9]+$'
await_no_window "Bordes de Canny"
expect_no_overlap "ejecución de contornos" Entrada Cuadrados
xdotool mousemove --window "$panel" 168 200 click 1
expect_resting "tras «Parar vídeo»"

step "inactivo"
# Idle after the dialog: files coming and going in its last folder, two hundred of them, for
# ten seconds at least.
(for i in $(seq 200); do echo "$i" >"$work/descargas/parte$i.tmp"; rm -f "$work/descargas/parte$((i - 1)).tmp"; sleep 0.05; done) &
churn=$!; pids+=($churn)
# From its first file on, one of them is always there (the last is left): a look that comes
# late still sees one.
churning() { compgen -G "$work/descargas/parte*.tmp" >/dev/null; }
await "los archivos que cambian" churning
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
