#!/bin/bash
# The panel's player on a virtual screen under openbox, driven by xdotool and read as a screen
# reader reads it (AT-SPI): at ×1 the sample clip takes its own time, paused the frame on screen
# holds with the program idle, a seek back to a frame shows what playing to it showed, and the
# settings saved in the panel open back identically, and with "Seguimiento" ticked a sheet
# moving over a photograph is drawn in its track's colour and counted as "N objetos". Leaves
# screenshots of the player's controls and of the tracking, player_WIDTHxHEIGHT.png and
# seguimiento_WIDTHxHEIGHT.png, in the current folder.
# Usage: player_desktop_test.sh RECTANGULOS SCRIPTS MEDIA [WIDTHxHEIGHT]
set -u
program=$1 scripts=$2 media=$3 screen=${4:-1920x1080}
# The accessibility bus needs a session bus: the script runs itself again inside one.
if [ -z "${PLAYER_TEST_BUS:-}" ]; then
  PLAYER_TEST_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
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

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb no arranca"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 & pids+=($!)
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do
  address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress 2>/dev/null | sed "s/^('\(.*\)',)\$/\1/") && break
  sleep 0.1
done
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$address"
ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=30 -t 120 -c:v mpeg4 -q:v 5 "$work/largo.avi" ||
  { echo "no se pudo crear el vídeo de prueba"; exit 1; }
clip=$media/brandenburg_gate_zoomout_640x480.avi

position() { "$scripts/watch_accessible_text.py" described "Posición del vídeo" 0 | tail -1 | cut -f2; }
closing() { "$scripts/read_status_bars.py" 2>/dev/null | awk -F'\t' '$1 == "Cuadrados" && $2 == "status bar" {print $3}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The pixels of the visible window titled $1, without the pointer; their checksum.
window_sum() {
  local id; id=$(xdotool search --onlyvisible --name "^$1\$" | head -1)
  read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF}
    /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  ffmpeg -v error -f x11grab -draw_mouse 0 -video_size "${w}x$h" -i "$DISPLAY+$x,$y" \
    -frames:v 1 -f rawvideo - | md5sum | cut -d' ' -f1
}
# How many pixels of the visible window titled $1 are near a track colour (app/track_drawing.cc,
# as RGB).
track_pixels() {
  local id; id=$(xdotool search --onlyvisible --name "^$1\$" | head -1)
  read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF}
    /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  ffmpeg -v error -f x11grab -draw_mouse 0 -video_size "${w}x$h" -i "$DISPLAY+$x,$y" \
    -frames:v 1 -pix_fmt rgb24 -f rawvideo - | python3 -c '
import sys
data = sys.stdin.buffer.read()
colours = [(255, 140, 0), (150, 0, 255), (255, 220, 0), (255, 0, 255), (0, 90, 255),
           (255, 0, 140), (150, 150, 255)]
print(sum(1 for i in range(0, len(data) - 2, 3)
          if any(all(abs(a - b) <= 30 for a, b in zip(data[i:i + 3], c)) for c in colours)))'
}
# Waits up to 20 s for the position text to match $1.
await_position() {
  for _ in $(seq 200); do [[ $(position) =~ $1 ]] && return 0; sleep 0.1; done
  fail "la posición no llega a «$1»: «$(position)»"
}
open_file() {
  xdotool windowactivate "$panel" 2>/dev/null; sleep 0.5
  xdotool mousemove --window "$panel" 168 160 click 1   # "Abrir vídeo"
  sleep 1.5
  xdotool type --delay 10 "$1"; xdotool key Return
}
# A dialog of the panel's settings button at x y given the file name $3.
settings_file() {
  xdotool windowactivate "$panel" 2>/dev/null; sleep 0.3
  xdotool mousemove --window "$panel" "$1" "$2" click 1; sleep 1.5
  xdotool type --delay 10 "$3"; xdotool key Return; sleep 1
}

XDG_CONFIG_HOME=$work/config QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >/dev/null 2>&1 &
app=$!; pids+=($app)
for _ in $(seq 600); do
  panel=$(xdotool search --onlyvisible --name "^Detección de rectángulos\$" 2>/dev/null | head -1)
  [ -n "$panel" ] && break; sleep 0.1
done
[ -n "$panel" ] || { echo "el panel no aparece"; exit 1; }
sleep 1

step "×1: el vídeo de muestra dura lo que dicen sus tiempos"
xdotool mousemove --window "$panel" 140 52 click 1      # "Entrada de AVI"
xdotool mousemove --window "$panel" 469 20 click 1; sleep 0.5   # "Velocidad:"
for _ in 1 2 3; do xdotool key Down; sleep 0.1; done; xdotool key Return   # "×1"
"$scripts/watch_accessible_text.py" described "Posición del vídeo" 60 "<vacío>" >"$work/pace" &
watcher=$!; pids+=($watcher)
sleep 1
open_file "$clip"
wait "$watcher"
read -r first last < <(ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 "$clip" |
  sort -g | sed -n '1p;$p' | tr '\n' ' ')
calc() { awk "BEGIN {print $1}"; }
holds() { awk "BEGIN {exit !($1)}"; }
span=$(calc "$last - $first")
t0=$(awk -F'\t' '$2 ~ /· fotograma 0$/ {print $1; exit}' "$work/pace")
# The text goes as the run ends, right after its last frame (59) is shown.
t1=$(awk -F'\t' 'seen && $2 == "" {print $1; exit} $2 ~ /· fotograma 5[89]$/ {seen = 1}' "$work/pace")
status=$(closing)
echo "del fotograma 0 al 59: $(calc "${t1:-0} - ${t0:-0}") s; sus tiempos: $span s; «$status»"
if [ -z "$t0" ] || [ -z "$t1" ]; then
  fail "no se vieron el primer y el último fotograma: $(tr '\n' '|' <"$work/pace")"
else
  elapsed=$(calc "$t1 - $t0")
  holds "$elapsed >= 0.9 * $span" || fail "×1 tardó $elapsed s, menos que el 90 % de $span s"
  # Slower than the video only when the machine could not keep up, and then it says so.
  if [[ $status != *"más lento que el vídeo"* ]]; then
    holds "$elapsed <= 1.1 * $span" ||
      fail "×1 tardó $elapsed s, más que el 110 % de $span s, sin decir que iba más lento"
  fi
fi
[[ $status == "Fin del vídeo · 60 fotogramas"* ]] || fail "estado al final: «$status»"

step "en pausa, el fotograma se queda y el programa descansa"
open_file "$work/largo.avi"
await_position '/ 02:00,0 · fotograma ([3-9][0-9]|[0-9]{3,})$'
xdotool windowactivate "$panel"; sleep 0.3; xdotool key p
await_position 'fotograma [0-9]+$'
sleep 0.5
paused_at=$(position)
entrada=$(window_sum Entrada)
before=$(cpu_ticks "$app"); sleep 1; used=$(($(cpu_ticks "$app") - before))
echo "en pausa en «$paused_at»: $used ticks de CPU en 1 s"
((used <= 2)) || fail "en pausa usa $used ticks en un segundo"
[ "$(window_sum Entrada)" = "$entrada" ] || fail "en pausa, «Entrada» ha cambiado"
[ "$(position)" = "$paused_at" ] || fail "en pausa, la posición ha cambiado: «$(position)»"
ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size "$screen" -i "$DISPLAY" -frames:v 1 \
  "player_$screen.png"

step "un salto al fotograma muestra lo mismo que reproducirlo hasta él"
xdotool key period; sleep 0.5; xdotool key period
await_position "fotograma $((${paused_at##* } + 2))\$"
sleep 0.5
played=$(position)
cuadrados=$(window_sum Cuadrados); entrada=$(window_sum Entrada)
xdotool key ctrl+Right
await_position "fotograma $((${paused_at##* } + 152))\$"
xdotool key ctrl+Left
await_position "fotograma $((${paused_at##* } + 2))\$"
sleep 0.5
[ "$(position)" = "$played" ] || fail "tras saltar, «$(position)» en lugar de «$played»"
[ "$(window_sum Cuadrados)" = "$cuadrados" ] || fail "tras saltar, «Cuadrados» no es lo de antes"
[ "$(window_sum Entrada)" = "$entrada" ] || fail "tras saltar, «Entrada» no es lo de antes"
xdotool mousemove --window "$panel" 168 200 click 1     # "Parar vídeo"
sleep 1

step "«Seguimiento»: la hoja con su color y su número, y «N objetos» en la barra de estado"
# A white sheet moving slowly over a photograph, with a little noise.
ffmpeg -v error -loop 1 -framerate 25 -i "$media/chambord_castle_640x480.jpg" \
  -f lavfi -i "color=c=0xf0f0ec:s=220x150:r=25" -t 12 \
  -filter_complex "[0][1]overlay=x='120+t*12':y=170,noise=alls=6:allf=t" \
  -c:v mpeg4 -q:v 3 "$work/hoja.avi" || fail "no se pudo crear el vídeo de la hoja"
xdotool windowactivate "$panel"; sleep 0.3
xdotool mousemove --window "$panel" 680 225 click 1     # "Seguimiento"
open_file "$work/hoja.avi"
for _ in $(seq 200); do [[ $(closing) =~ \ [1-9][0-9]*\ objetos?\ · ]] && break; sleep 0.1; done
xdotool windowactivate "$panel"; sleep 0.3; xdotool key p
for _ in $(seq 100); do [[ $(closing) == *"en pausa"* ]] && break; sleep 0.1; done
sleep 0.5
tracked=$(closing)
echo "con seguimiento: «$tracked»"
[[ $tracked =~ \ [1-9][0-9]*\ objetos?\ ·\ .*en\ pausa ]] || fail "sin «N objetos»: «$tracked»"
# The outlines and ids drawn in the track colours on "Cuadrados", beyond what of those colours
# the frame itself has ("Entrada").
drawn=$(($(track_pixels Cuadrados) - $(track_pixels Entrada)))
echo "píxeles de los colores de seguimiento dibujados en «Cuadrados»: $drawn"
((drawn >= 300)) || fail "«Cuadrados» no muestra los objetos seguidos ($drawn píxeles)"
ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size "$screen" -i "$DISPLAY" -frames:v 1 \
  "seguimiento_$screen.png"
xdotool mousemove --window "$panel" 168 200 click 1     # "Parar vídeo"
sleep 1
xdotool mousemove --window "$panel" 680 225 click 1     # "Seguimiento", off again
sleep 0.3

step "los ajustes guardados se abren tal cual"
xdotool mousemove --window "$panel" 200 120 click 1; xdotool key End   # "Umbral:" 100
xdotool mousemove --window "$panel" 793 20 click 1
xdotool type --delay 10 "10,20,300,200"; xdotool key Tab
xdotool mousemove --window "$panel" 670 71 click 1      # "Área (px²):"
settings_file 730 190 "$work/ajustes.json"              # "Guardar ajustes…"
grep -q '"umbral": 100' "$work/ajustes.json" && grep -q '"region": \[10, 20, 300, 200\]' "$work/ajustes.json" &&
  grep -q '"velocidad": 1' "$work/ajustes.json" && grep -q '"area"' "$work/ajustes.json" ||
  fail "los ajustes guardados no son los del panel: $(tr '\n' ' ' <"$work/ajustes.json" 2>/dev/null)"
xdotool mousemove --window "$panel" 917 20 click 1      # "Quitar"
xdotool mousemove --window "$panel" 670 71 click 1
xdotool mousemove --window "$panel" 200 120 click 1; xdotool key Home
settings_file 882 190 "$work/ajustes.json"              # "Abrir ajustes…"
settings_file 730 190 "$work/otra vez.json"
cmp -s "$work/ajustes.json" "$work/otra vez.json" || fail "los ajustes abiertos no son los guardados"

kill "$app"
wait "$app" 2>/dev/null
echo "fallos: $failures"
exit $((failures > 0))
