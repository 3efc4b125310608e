#!/usr/bin/env bash
# Runs the README's GNU parallel recipe, word for word, against two "hosts" that are sshd
# instances on 127.0.0.1 started here with keys made on the spot: the inputs not yet done sent
# through parallel, then the report; one input's path starts with "-". Holds every output it
# brings back to a local run's, byte for byte (the records but for the line that tells the file
# as the host saw it); deletes one output and changes one input, runs the recipe again and
# checks that exactly those two were sent (the jobs in the joblog); then adds a broken input and
# checks that the report tells its reason, brought back beside the outputs; last, runs the
# recipe's form for a shared file system (the hosts see this directory at the same path). Leaves
# nothing behind but sshd's own /run/sshd: the sshd processes are stopped and the temporary
# directory removed however the test ends.
# Usage: parallel_hosts_test.sh DIRECTORY_OF_rectangulos-cli README.md [CLIPS]
# With CLIPS (5 by default) clips in the list, and the time of each run told.
set -euo pipefail
cli_dir=$(cd "$1" && pwd)
readme=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
clips=${3:-5}

for tool in parallel /usr/sbin/sshd ssh ssh-keygen rsync ffmpeg python3; do
  command -v "$tool" >/dev/null || { echo "falta $tool (scripts/debian-packages.txt)" >&2; exit 1; }
done
# The README's recipe: the commands of its GNU parallel section, the pending inputs sent through
# parallel and then the report.
recipe=$(sed -n '/^### En varias máquinas: GNU parallel/,/^### En un clúster/s/^    \(rectangulos-cli .*\)$/\1/p' "$readme")
send=$(printf '%s\n' "$recipe" | sed -n 1p)
report=$(printf '%s\n' "$recipe" | sed -n 2p)
shared=$(printf '%s\n' "$recipe" | sed -n 3p)
case "$send" in
  *--pendientes*"| parallel --will-cite "*--joblog*) ;;
  *) echo "README: no «--pendientes | parallel --joblog»: $send" >&2; exit 1 ;;
esac
case "$report" in *--informe*) ;; *) echo "README: no --informe after it: $report" >&2; exit 1 ;; esac
case "$shared" in
  *--pendientes*"| parallel --will-cite "*"--workdir . "*) ;;
  *) echo "README: no shared file system form: $shared" >&2; exit 1 ;;
esac
[ "$(printf '%s\n' "$recipe" | wc -l)" -eq 3 ] || { echo "README: $recipe" >&2; exit 1; }
joblog=$(printf '%s\n' "$send" | sed -n 's/.*--joblog \([^ ]*\) .*/\1/p')
# The same settings on this machine alone, as the jobs run them.
settings=$(printf '%s\n' "$send" | sed -n 's/.*| parallel .* rectangulos-cli \(.*\) --directorio .*/\1/p')

work=$(mktemp -d /tmp/rectangulos-hosts.XXXXXX)
sshd_pids=()
finish() {
  for pid in "${sshd_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT
cd "$work"
# Everything parallel and ssh keep in a home stays in here.
export HOME=$work/home
mkdir -p "$HOME" remote

ssh-keygen -q -t ed25519 -N '' -f host_key
ssh-keygen -q -t ed25519 -N '' -f client_key
cp client_key.pub authorized_keys
# As root, sshd separates privileges into this directory, and looks for it again in each
# connection: it is made as the system's sshd makes it at boot, and left, since removing it would
# drop every connection of another sshd, such as this test's in another build tree.
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then mkdir -p -m 0755 /run/sshd; fi
# Each host: its own home for the jobs' work directories, and the built command on its PATH,
# as the Debian package would put it in /usr/bin.
cat > sshd_config <<CONFIG
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
StrictModes no
UsePAM no
PidFile none
PasswordAuthentication no
KbdInteractiveAuthentication no
# Every job opens several connections at once; sshd's default drops some past ten unsettled.
MaxStartups 200
SetEnv HOME=$work/remote PATH=$cli_dir:/usr/bin:/bin
CONFIG
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# The hosts as a user's ~/.ssh/config names them, each with its port and key; ssh reads that
# file from the account's home, not $HOME, so parallel is given this one through $PARALLEL_SSH.
export PARALLEL_SSH="ssh -F $work/ssh_config"
: > máquinas.txt
: > ssh_config
for host in 1 2; do
  port=$(free_port)
  /usr/sbin/sshd -D -e -f sshd_config -p "$port" 2> "sshd$host.log" &
  sshd_pids+=($!)
  cat >> ssh_config <<HOST
Host maquina$host
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $work/client_key
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  BatchMode yes
  LogLevel ERROR
HOST
  echo "maquina$host" >> máquinas.txt
  for _ in $(seq 50); do
    $PARALLEL_SSH "maquina$host" true 2>/dev/null && break
    sleep 0.2
  done
done

# Small clips, two of one base name in different folders, and one whose path, as the list
# gives it, starts with "-", which no command may take for an option.
mkdir -p videos/a videos/b
clip() {
  ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=10:duration=1" \
    -vf "rotate=0.$2" -c:v mjpeg "./$1.avi"
}
names=(videos/a/clip videos/b/clip videos/c videos/d -e)
for ((i = 5; i < clips; i++)); do names+=("videos/f$i"); done
for i in "${!names[@]}"; do clip "${names[$i]}" "$i"; done
printf '%s.avi\n' "${names[@]}" > lista.txt
export PATH=$cli_dir:$PATH

# The inputs the jobs of the last run were given, from the joblog, sorted.
jobs_sent() { tail -n +2 "$joblog" | awk -F '\t' '{ print $NF }' | sed 's/.* //' | LC_ALL=C sort; }
# Runs the recipe; parallel's exit status in send_status, the report's in report_status.
run_recipe() {
  local start=$SECONDS
  set +e
  eval "$send"
  send_status=$?
  eval "$report" > informe.txt
  report_status=$?
  set -e
  echo "$(jobs_sent | wc -l) trabajos en $((SECONDS - start)) s"
}
# Both runs ended with status $1, and the report is $2.
expect_report() {
  [ "$send_status" -eq "$1" ] && [ "$report_status" -eq "$1" ] && [ "$(cat informe.txt)" = "$2" ] ||
    { echo "parallel $send_status, informe $report_status" >&2; cat informe.txt >&2; exit 1; }
}
run_local() { rectangulos-cli $settings --directorio local --lista lista.txt 2>/dev/null || true; }
# The outputs in local and salidas are the same, byte for byte, but for the line of each record
# that tells the input's file as the machine that read it saw it (its inode and times there).
same_outputs() {
  rm -rf compared && mkdir compared && cp -r local salidas compared/
  sed -i '/^archivo: /d' compared/local/*.origen compared/salidas/*.origen
  diff -r compared/local compared/salidas
}

run_recipe
[ "$(jobs_sent | wc -l)" -eq "$clips" ] || { jobs_sent >&2; exit 1; }
expect_report 0 "$clips de $clips archivos hechos, 0 fallidos, 0 pendientes"
run_local
[ "$(ls local | wc -l)" -eq $((4 * clips)) ] || { echo "local run: $(ls local)" >&2; exit 1; }
same_outputs
# Both hosts took jobs: more logins than the one that waited for each to listen.
for host in 1 2; do
  [ "$(grep -c 'Accepted publickey' "sshd$host.log")" -gt 1 ] || { echo "host $host idle" >&2; exit 1; }
done
# The jobs' work directories on the hosts were removed.
[ -z "$(find remote -type f)" ] || { find remote -type f >&2; exit 1; }
echo "salidas de las dos máquinas iguales a las locales: $(ls salidas | wc -l) archivos"

# One output lost, one input changed (a minute later, as an edit would leave it): exactly those
# two are sent again, and the outputs are again those of a local run.
rm salidas/c-*.jsonl
clip videos/d 9
touch -d "@$(($(stat -c %Y videos/d.avi) + 60))" videos/d.avi
run_recipe
[ "$(jobs_sent)" = "$(printf '%s\n' videos/c.avi videos/d.avi)" ] || { jobs_sent >&2; exit 1; }
expect_report 0 "$clips de $clips archivos hechos, 0 fallidos, 0 pendientes"
run_local
same_outputs

# A broken input fails on its host; its reason comes back and the report tells it.
echo 'no es un vídeo' > videos/roto.avi
echo videos/roto.avi >> lista.txt
run_recipe
[ "$(jobs_sent)" = videos/roto.avi ] || { jobs_sent >&2; exit 1; }
expect_report 1 "$(printf '%s\n' "$clips de $((clips + 1)) archivos hechos, 1 fallido, 0 pendientes" \
  'Fallaron 1:' "  «videos/roto.avi»: $(cat salidas/roto-*.fallo)")"
run_local
same_outputs

# On a file system the hosts share: the jobs write into salidas where they are.
rm salidas/c-*.jsonl salidas/e-*.origen
send=$shared
run_recipe
[ "$(jobs_sent)" = "$(printf '%s\n' -e.avi videos/c.avi videos/roto.avi)" ] ||
  { jobs_sent >&2; exit 1; }
[ "$send_status" -eq 1 ] || exit 1
same_outputs
