# What the desktop tests share, sourced by them: a virtual screen under openbox with the
# accessibility bus, and waits that each end on a condition, never on a time. Every wait has a
# deadline; when it passes, the test ends at once saying what did not come, rather than going
# on to steps that could only wait in turn. Gives the test $work, a folder removed at its end,
# and $pids, to which it adds the processes it starts: each is ended and waited for then.
set -u
failures=0
work=$(mktemp -d)
pids=()
# Waits for them to end: the next test's X server may otherwise start as this one ends.
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT

fail() { echo "FALLO: $*"; failures=$((failures + 1)); }
step() { echo "· $*"; }
# Ends the test on a premise that did not come: what follows could only fail or wait.
give_up() {
  fail "$*"
  echo "fallos: $failures"
  exit 1
}

# The seconds each wait may take: ten times what the slowest step takes on two busy cores, and
# twice what a file dialog took to come there once while the rest of the suite ran beside it.
wait_seconds=60

# Runs "$@" until it succeeds, for at most $wait_seconds; then ends the test saying that
# $1 did not come.
await() {
  local what=$1; shift
  local deadline=$((${EPOCHREALTIME%.*} + wait_seconds))
  until "$@"; do
    ((${EPOCHREALTIME%.*} < deadline)) || give_up "$what: no llega en $wait_seconds s"
    sleep 0.05
  done
}

# A virtual screen of size $1 (WIDTHxHEIGHT) under openbox; their processes in $xvfb and
# $window_manager. Xvfb picks a free display itself and writes its number once it takes
# clients, so that tests run at once, or another X server, never share one. An X server that
# ends as this one starts can take its display's socket with it (another test's, at the same
# moment): then openbox cannot connect and ends, and the screen is made again.
start_desktop() {
  for attempt in 1 2 3; do
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!; pids+=($xvfb)
    await "la pantalla virtual" test -s "$work/display"
    export DISPLAY=:$(head -1 "$work/display")
    # The suite runs Qt offscreen; these tests want the real windows on the virtual screen.
    unset QT_QPA_PLATFORM
    openbox >"$work/openbox" 2>&1 &
    window_manager=$!; pids+=($window_manager)
    # Openbox names its check window on the root once it manages the screen.
    await "el gestor de ventanas" window_manager_starting
    window_manager_running && return 0
    kill "$xvfb"; wait "$xvfb"; : >"$work/display"
  done
  give_up "openbox no arranca: $(tr '\n' ' ' <"$work/openbox")"
}
window_manager_starting() { window_manager_running || ! kill -0 "$window_manager" 2>/dev/null; }
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# The accessibility bus of the session bus the test runs in, with its registry answering, so
# that a program started after it registers there (Qt asks the registry once, at its start).
start_accessibility() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & pids+=($!)
  await "el bus de accesibilidad" accessibility_address
  xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$a11y_address"
  await "el registro de accesibilidad" registry_answers
}
registry_answers() {
  gdbus call --address "$a11y_address" --dest org.a11y.atspi.Registry \
    --object-path /org/a11y/atspi/accessible/root --method org.freedesktop.DBus.Properties.Get \
    org.a11y.atspi.Accessible ChildCount >/dev/null 2>&1
}
accessibility_address() {
  a11y_address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress 2>/dev/null | sed -n "s/^('\(.*\)',)\$/\1/p")
  [ -n "$a11y_address" ]
}

# Waits for a visible window titled exactly $1; its id in $found_window.
await_window() { await "la ventana «$1»" visible_window "$1"; }
visible_window() {
  found_window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
  [ -n "$found_window" ]
}

# Waits until no visible window is titled $1.
await_no_window() { await "que «$1» se cierre" no_window "$1"; }
no_window() { ! visible_window "$1"; }

# Makes window $1 the active one, with the keyboard's focus, and waits until it is.
activate() {
  xdotool windowactivate "$1" 2>/dev/null
  await "el foco en la ventana $1" has_focus "$1"
}
has_focus() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Types $2 into the dialog titled $1, once it is on screen with the focus, then Enter; waits
# until it has closed.
answer_dialog() {
  await_window "$1"
  await "el foco en «$1»" has_focus "$found_window"
  xdotool type --delay 10 "$2"
  xdotool key Return
  await_no_window "$1"
}

# "STATE TICKS" of the threads of processes "$@": R when one of them runs or waits to run (or
# sleeps in a disk wait), S when all sleep; the processor time they have taken.
threads_state() {
  local state=S ticks=0 stat fields
  for pid in "$@"; do
    for stat in /proc/"$pid"/task/*/stat; do
      stat=$(<"$stat") 2>/dev/null || continue
      read -ra fields <<<"${stat##*) }"
      [[ ${fields[0]} == [RD] ]] && state=R
      ticks=$((ticks + fields[11] + fields[12]))
    done
  done
  echo "$state $ticks"
}
# True once processes "$@" have nothing to do: every thread asleep at two looks a fifth of a
# second apart, and no processor time taken in between.
quiet() {
  local first; first=$(threads_state "$@")
  [[ $first == S* ]] || return 1
  sleep 0.2
  [ "$(threads_state "$@")" = "$first" ]
}
# Waits until processes "$@" have done all they had to do: what they draw is then on screen.
await_quiet() { await "que el programa termine lo que hace" quiet "$@"; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# What a screen reader reads of the programs' status bars and drop-down lists
# (scripts/read_status_bars.py). Each of its calls on the bus may wait 25 s for a program that
# does not answer, a whole reading many times that: it is cut at a wait's length, so that the
# wait it is part of ends by its deadline.
read_bars() { timeout "$wait_seconds" "$scripts/read_status_bars.py" 2>/dev/null; }
# Whether a drop-down list reads $1.
list_reads() { read_bars | cut -f2- | grep -qxF "combo box	$1"; }

# Waits until the text a screen reader reads of a control of the programs matches the regular
# expression $3 (Python's; "<vacío>": empty after some text); the text in $text. The control is
# the status bar of image window $2 ($1 "status") or the control described as $2 ("described"),
# as scripts/watch_accessible_text.py finds them; $scripts is that folder.
await_text() {
  local seen
  # Up to 30 s to find the control, then the watch: cut a wait past both.
  seen=$(timeout $((2 * wait_seconds + 30)) "$scripts/watch_accessible_text.py" "$1" "$2" \
    "$wait_seconds" "$3" 2>&1)
  local status=$? last=${seen##*$'\n'}
  text=${last#*$'\t'*$'\t'}
  ((status == 0)) || give_up "«$2» no llega a «$3» en $wait_seconds s: «$last»"
}
# The text of that control now, in $text, once the control is there.
read_text() {
  local seen
  seen=$(timeout $((wait_seconds + 30)) "$scripts/watch_accessible_text.py" "$1" "$2" 0 2>&1) ||
    give_up "${seen:-«$2» no se lee en $((wait_seconds + 30)) s}"
  text=${seen#*$'\t'*$'\t'}
}
