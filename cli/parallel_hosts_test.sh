#!/usr/bin/env bash
# Runs the README's GNU parallel command, word for word, against two "hosts" that are sshd
# instances on 127.0.0.1 started here with keys made on the spot, and holds every output it
# brings back to a local run's, byte for byte. Leaves nothing behind: the sshd processes are
# stopped and the temporary directory removed however the test ends.
# Usage: parallel_hosts_test.sh DIRECTORY_OF_rectangulos-cli README.md
set -euo pipefail
cli_dir=$(cd "$1" && pwd)
readme=$2

for tool in parallel /usr/sbin/sshd ssh ssh-keygen rsync ffmpeg python3; do
  command -v "$tool" >/dev/null || { echo "falta $tool (scripts/debian-packages.txt)" >&2; exit 1; }
done
# The one command line of the README that starts GNU parallel.
command=$(sed -n 's/^    \(parallel --will-cite .*\)$/\1/p' "$readme")
[ "$(printf '%s\n' "$command" | grep -c .)" -eq 1 ] || { echo "README: no single parallel command" >&2; exit 1; }

work=$(mktemp -d /tmp/rectangulos-hosts.XXXXXX)
sshd_pids=()
made_run_sshd=""
finish() {
  for pid in "${sshd_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  [ -z "$made_run_sshd" ] || rmdir /run/sshd 2>/dev/null || true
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
# As root, sshd separates privileges into this directory.
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then mkdir -p /run/sshd; made_run_sshd=1; fi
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
SetEnv HOME=$work/remote PATH=$cli_dir:/usr/bin:/bin
CONFIG
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
ssh_options="-i $work/client_key -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR"
: > máquinas.txt
for host in 1 2; do
  port=$(free_port)
  /usr/sbin/sshd -D -e -f sshd_config -p "$port" 2> "sshd$host.log" &
  sshd_pids+=($!)
  # A sshlogin may be a whole ssh command: the port and key of this host.
  echo "ssh -p $port $ssh_options $(id -un)@127.0.0.1" >> máquinas.txt
  for _ in $(seq 50); do
    ssh -p "$port" $ssh_options "$(id -un)@127.0.0.1" true 2>/dev/null && break
    sleep 0.2
  done
done

# A handful of small clips, two of one base name in different folders.
mkdir -p videos/a videos/b
angle=1
for clip in a/clip b/clip c d e; do
  ffmpeg -loglevel error -f lavfi -i "testsrc=size=320x240:rate=10:duration=1" \
    -vf "rotate=0.$angle" -c:v mjpeg "videos/$clip.avi"
  angle=$((angle + 1))
done
printf '%s\n' videos/a/clip.avi videos/b/clip.avi videos/c.avi videos/d.avi videos/e.avi > lista.txt

# The README's command, then the same settings on this machine alone.
eval "$command"
settings=$(printf '%s\n' "$command" | sed -n 's/.*rectangulos-cli \(.*\) --directorio .*/\1/p')
PATH=$cli_dir:$PATH rectangulos-cli $settings --directorio local --lista lista.txt 2>/dev/null
[ "$(ls local | wc -l)" -eq 20 ] || { echo "local run: $(ls local)" >&2; exit 1; }
diff -r local salidas
# Both hosts took jobs: more logins than the one that waited for each to listen.
for host in 1 2; do
  [ "$(grep -c 'Accepted publickey' "sshd$host.log")" -gt 1 ] || { echo "host $host idle" >&2; exit 1; }
done
# The jobs' work directories on the hosts were removed.
[ -z "$(find remote -type f)" ] || { find remote -type f >&2; exit 1; }
echo "salidas de las dos máquinas iguales a las locales: $(ls salidas | wc -l) archivos"
