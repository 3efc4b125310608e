#!/usr/bin/env bash
# Installs librectangulos-dev, as made by the test suite (build/packaging/test-packages, or the
# folder given), on a fresh minimal Debian 12 made with debootstrap in a temporary folder, and
# builds and runs examples/consumer.cc there with CMake's find_package and with pkg-config.
# Fails if installing it brings an OpenCV module's development files other than core's and
# imgproc's, or Qt, GTK or highgui, or if either build fails. Needs root and Debian's mirror (the
# host's own, from its apt sources); takes about a minute, and leaves nothing behind.
# Usage: scripts/check-dev-package.sh [PACKAGES_DIR]
# shellcheck disable=SC2016  # what is quoted is expanded in the new root, or by dpkg-query
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages-ci.txt
packages=$(realpath "${1:-build/packaging/test-packages}")
debs=("$packages"/librectangulos1_*.deb "$packages"/librectangulos-dev_*.deb)
for deb in "${debs[@]}"; do [ -f "$deb" ] || { echo "no $deb: run the test suite" >&2; exit 1; }; done
mirror=$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list \
  /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
  grep -oE 'https?://[^ ]+' | head -n 1 || true)
[ -n "$mirror" ] || { echo "no Debian mirror in the host's apt sources" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf --one-file-system "$root" "$root.log"' EXIT
chmod 755 "$root"  # apt's downloads run as the user _apt
start=$SECONDS
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
  { cat "$root.log" >&2; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir "$root/work"
cp "${debs[@]}" "$root/work/"
cp examples/CMakeLists.txt examples/consumer.cc "$root/work/"

# Run in the new root, with its own /proc, mounted in a namespace of its own so that it goes
# with the process.
in_root() {
  unshare --mount --fork sh -c 'mount -t proc proc "$0/proc" && exec chroot "$0" "$@"' \
    "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"
}
# apt-get without a terminal of its own: the new root has no /dev/pts.
apt_get() {
  in_root apt-get -qq -o Dpkg::Use-Pty=0 "$@" >"$root.log" 2>&1 || { cat "$root.log" >&2; exit 1; }
}
apt_get update
apt_get install --no-install-recommends g++ make cmake pkg-config
before=$(in_root dpkg-query -W -f='${Package}\n' | sort)
apt_get install --no-install-recommends "${debs[@]/#$packages//work}"
added=$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f='${Package}\n' | sort))
unwanted=$(grep -E '^libopencv-.*-dev$|qt|gtk|highgui' <<<"$added" |
  grep -vxE 'libopencv-(core|imgproc)-dev' || true)
[ -z "$unwanted" ] || { echo "librectangulos-dev brought: $unwanted" >&2; exit 1; }

in_root sh -ec '
  cd /work
  cmake -S . -B cmake-build >/dev/null
  cmake --build cmake-build >/dev/null
  g++ -o pkg-config-consumer consumer.cc $(pkg-config --cflags --libs rectangulos)
  cmake-build/consumer >cmake.txt
  ./pkg-config-consumer >pkg-config.txt
  [ -s cmake.txt ] && cmp cmake.txt pkg-config.txt'
# shellcheck disable=SC2086  # one package a word
size=$(in_root dpkg-query -W -f='${Installed-Size}\n' $added | awk '{ s += $1 } END { print s }')
echo "librectangulos-dev on a fresh Debian 12: $(wc -l <<<"$added") packages, $((size / 1024)) MB" \
  "with the library; consumer.cc built with CMake and pkg-config ($((SECONDS - start)) s)"
