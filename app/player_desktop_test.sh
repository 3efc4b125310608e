#!/bin/bash
# The panel's player on a virtual screen under openbox, driven by xdotool and read as a screen
# reader reads it (AT-SPI): at ×1 the sample clip takes its own time, paused the frame on screen
# holds with the program idle, a seek back to a frame shows what playing to it showed, and the
# settings saved in the panel open back identically, and with "Seguimiento" ticked a sheet
# moving over a photograph is drawn in its track's colour and counted as "N objetos". Every step
# waits for what it needs to see (app/desktop_testing.sh). Leaves screenshots of the player's
# controls and of the tracking, player_WIDTHxHEIGHT.png and seguimiento_WIDTHxHEIGHT.png, in the
# current folder.
# Usage: player_desktop_test.sh RECTANGULOS SCRIPTS MEDIA [WIDTHxHEIGHT]
set -u
program=$1 scripts=$2 media=$3 screen=${4:-1920x1080}
# The accessibility bus needs a session bus: the script runs itself again inside one.
if [ -z "${PLAYER_TEST_BUS:-}" ]; then
  PLAYER_TEST_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
source "$(dirname "$0")/desktop_testing.sh"

start_desktop "$screen"
start_accessibility
ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=30 -t 120 -c:v mpeg4 -q:v 5 "$work/largo.avi" ||
  give_up "no se pudo crear el vídeo de prueba"
clip=$media/brandenburg_gate_zoomout_640x480.avi

await_position() { await_text described "Posición del vídeo" "$1"; }
closing() { read_bars | awk -F'\t' '$1 == "Cuadrados" && $2 == "status bar" {print $3}'; }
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
open_file() {
  activate "$panel"
  xdotool mousemove --window "$panel" 168 160 click 1   # "Abrir vídeo"
  answer_dialog Abrir "$1"
}
# The settings button at $1 $2 of the panel, whose dialog is titled $3, given the file name $4.
settings_file() {
  activate "$panel"
  xdotool mousemove --window "$panel" "$1" "$2" click 1
  answer_dialog "$3" "$4"
}

XDG_CONFIG_HOME=$work/config QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >/dev/null 2>&1 &
app=$!; pids+=($app)
await_window "Detección de rectángulos"
panel=$found_window
# The panel on the accessibility bus, as every step reads it.
read_text described "Posición del vídeo"

step "×1: el vídeo de muestra dura lo que dicen sus tiempos"
activate "$panel"
xdotool mousemove --window "$panel" 140 52 click 1      # "Entrada de AVI"
xdotool mousemove --window "$panel" 469 20 click 1      # "Velocidad:"
xdotool key Down Down Down Return                       # "×1"
await "«×1» en la lista de velocidades" list_reads "×1"
"$scripts/watch_accessible_text.py" described "Posición del vídeo" 60 "<vacío>" >"$work/pace" &
watcher=$!; pids+=($watcher)
# Its first line once it reads the position.
await "la lectura de la posición" test -s "$work/pace"
open_file "$clip"
wait "$watcher" || give_up "el vídeo de muestra no termina en 60 s: $(tr '\n' '|' <"$work/pace")"
mapfile -t pts < <(ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 "$clip" | sort -g)
calc() { awk "BEGIN {print $1}"; }
holds() { awk "BEGIN {exit !($1)}"; }
# The first frame seen and the end of the run (the text goes right after the last frame is
# shown), each as "AFTER BY FRAME": it came after AFTER and by BY.
read -r shown_after shown_by first < <(awk -F'\t' '$3 ~ / fotograma [0-9]+$/ {
  sub(/.* fotograma /, "", $3); print $1, $2, $3; exit}' "$work/pace")
read -r end_after end_by < <(awk -F'\t' 'seen && $3 == "" {print $1, $2; exit} $3 != "" {seen = 1}' "$work/pace")
status=$(closing)
if [ -z "${first:-}" ] || [ -z "${end_by:-}" ] || ((first >= ${#pts[@]} / 2)); then
  fail "no se vieron la primera mitad del vídeo y su final: $(tr '\n' '|' <"$work/pace")"
else
  # Between the frame and the end, as long as the times from its frame to the last say.
  span=$(calc "${pts[-1]} - ${pts[first]}")
  least=$(calc "$end_after - $shown_by") most=$(calc "$end_by - $shown_after")
  echo "del fotograma $first al final: de $least a $most s; sus tiempos: $span s; «$status»"
  holds "$most >= 0.9 * $span" || fail "×1 tardó a lo sumo $most s, menos que el 90 % de $span s"
  # Slower than the video only when the machine could not keep up, and then it says so.
  if [[ $status != *"más lento que el vídeo"* ]]; then
    holds "$least <= 1.1 * $span" ||
      fail "×1 tardó al menos $least s, más que el 110 % de $span s, sin decir que iba más lento"
  fi
fi
[[ $status == "Fin del vídeo · 60 fotogramas"* ]] || fail "estado al final: «$status»"

step "en pausa, el fotograma se queda y el programa descansa"
open_file "$work/largo.avi"
await_position '/ 02:00,0 · fotograma ([3-9][0-9]|[0-9]{3,})$'
activate "$panel"
xdotool key p
await_text status Cuadrados ' · en pausa'
# The frame in analysis when the key came done, and the frame shown drawn.
await_quiet "$app" "$xvfb"
read_text described "Posición del vídeo"
paused_at=$text
entrada=$(window_sum Entrada)
before=$(cpu_ticks "$app"); sleep 1; used=$(($(cpu_ticks "$app") - before))
echo "en pausa en «$paused_at»: $used ticks de CPU en 1 s"
((used <= 2)) || fail "en pausa usa $used ticks en un segundo"
[ "$(window_sum Entrada)" = "$entrada" ] || fail "en pausa, «Entrada» ha cambiado"
read_text described "Posición del vídeo"
[ "$text" = "$paused_at" ] || fail "en pausa, la posición ha cambiado: «$text»"
ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size "$screen" -i "$DISPLAY" -frames:v 1 \
  "player_$screen.png"

step "un salto al fotograma muestra lo mismo que reproducirlo hasta él"
frame=${paused_at##* }
# One step at a time: a step given while the one before is under way is the same step.
xdotool key period
await_position "fotograma $((frame + 1))\$"
xdotool key period
await_position "fotograma $((frame + 2))\$"
played=$text
await_quiet "$app" "$xvfb"
cuadrados=$(window_sum Cuadrados); entrada=$(window_sum Entrada)
xdotool key ctrl+Right
await_position "fotograma $((frame + 152))\$"
xdotool key ctrl+Left
await_position "fotograma $((frame + 2))\$"
[ "$text" = "$played" ] || fail "tras saltar, «$text» en lugar de «$played»"
await_quiet "$app" "$xvfb"
[ "$(window_sum Cuadrados)" = "$cuadrados" ] || fail "tras saltar, «Cuadrados» no es lo de antes"
[ "$(window_sum Entrada)" = "$entrada" ] || fail "tras saltar, «Entrada» no es lo de antes"
xdotool mousemove --window "$panel" 168 200 click 1     # "Parar vídeo"
await_position '^$'

step "«Seguimiento»: la hoja con su color y su número, y «N objetos» en la barra de estado"
# A white sheet moving slowly over a photograph, with a little noise.
ffmpeg -v error -loop 1 -framerate 25 -i "$media/chambord_castle_640x480.jpg" \
  -f lavfi -i "color=c=0xf0f0ec:s=220x150:r=25" -t 12 \
  -filter_complex "[0][1]overlay=x='120+t*12':y=170,noise=alls=6:allf=t" \
  -c:v mpeg4 -q:v 3 "$work/hoja.avi" || give_up "no se pudo crear el vídeo de la hoja"
activate "$panel"
xdotool mousemove --window "$panel" 680 225 click 1     # "Seguimiento"
open_file "$work/hoja.avi"
await_text status Cuadrados ' [1-9][0-9]* objetos? · '
activate "$panel"
xdotool key p
await_text status Cuadrados ' · en pausa'
# The frame in analysis when the key came done, and the frame shown drawn.
await_quiet "$app" "$xvfb"
tracked=$(closing)
# Which frames hold a stable object is the clip's; which one the key paused on is the machine's:
# from there, one frame forward at a time until one does (the sheet is there for 12 s).
for ((forward = 0; forward < 75; forward++)); do
  [[ $tracked =~ \ [1-9][0-9]*\ objetos?\ ·\ .*en\ pausa ]] && break
  read_text described "Posición del vídeo"
  at=${text##* }
  xdotool key period
  await_position "fotograma $((at + 1))\$"
  await_quiet "$app" "$xvfb"
  tracked=$(closing)
done
echo "con seguimiento, $forward fotogramas después de la pausa: «$tracked»"
[[ $tracked =~ \ [1-9][0-9]*\ objetos?\ ·\ .*en\ pausa ]] || fail "sin «N objetos»: «$tracked»"
# The outlines and ids drawn in the track colours on "Cuadrados", beyond what of those colours
# the frame itself has ("Entrada").
drawn=$(($(track_pixels Cuadrados) - $(track_pixels Entrada)))
echo "píxeles de los colores de seguimiento dibujados en «Cuadrados»: $drawn"
((drawn >= 300)) || fail "«Cuadrados» no muestra los objetos seguidos ($drawn píxeles)"
ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size "$screen" -i "$DISPLAY" -frames:v 1 \
  "seguimiento_$screen.png"
xdotool mousemove --window "$panel" 168 200 click 1     # "Parar vídeo"
await_position '^$'
xdotool mousemove --window "$panel" 680 225 click 1     # "Seguimiento", off again

step "los ajustes guardados se abren tal cual"
activate "$panel"
xdotool mousemove --window "$panel" 200 120 click 1; xdotool key End   # "Umbral:" 100
xdotool mousemove --window "$panel" 793 20 click 1
xdotool type --delay 10 "10,20,300,200"; xdotool key Tab
xdotool mousemove --window "$panel" 670 71 click 1      # "Área (px²):"
settings_file 730 190 "Guardar ajustes" "$work/ajustes.json"
# Written under another name, then renamed: there, it is whole.
await "«ajustes.json»" test -s "$work/ajustes.json"
grep -q '"umbral": 100' "$work/ajustes.json" && grep -q '"region": \[10, 20, 300, 200\]' "$work/ajustes.json" &&
  grep -q '"velocidad": 1' "$work/ajustes.json" && grep -q '"area"' "$work/ajustes.json" ||
  fail "los ajustes guardados no son los del panel: $(tr '\n' ' ' <"$work/ajustes.json" 2>/dev/null)"
activate "$panel"
xdotool mousemove --window "$panel" 917 20 click 1      # "Quitar"
xdotool mousemove --window "$panel" 670 71 click 1
xdotool mousemove --window "$panel" 200 120 click 1; xdotool key Home
settings_file 882 190 "Abrir ajustes" "$work/ajustes.json"
settings_file 730 190 "Guardar ajustes" "$work/otra vez.json"
await "«otra vez.json»" test -s "$work/otra vez.json"
cmp -s "$work/ajustes.json" "$work/otra vez.json" || fail "los ajustes abiertos no son los guardados"

kill "$app"
wait "$app" 2>/dev/null
echo "fallos: $failures"
exit $((failures > 0))
