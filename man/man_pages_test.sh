#!/usr/bin/env bash
# Reads each manual page given, as checked in or compressed as installed, as lintian does
# (man --warnings) and fails on any warning, on a page with no text, or on one whose version and
# date are not the project's version and the date of its entry in the Debian changelog.
# Usage: man_pages_test.sh VERSION CHANGELOG PAGE.1[.gz]...
set -uo pipefail
version=$1 changelog=$2
shift 2
# The date of the changelog's first entry, the version's: " -- Name <address>  Wed, 16 Dec 2026 …".
released=$(sed -n 's/^ -- .*  \(.*\)$/\1/p' "$changelog" | head -n 1)
date=$(date -u -d "${released:?no date in $changelog}" +%F) || exit 1
failures=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
  # The last line: "rectangulos VERSION   DATE   NAME(1)".
  footer=$(tail -n 1 <<<"$text" | tr -s ' ')
  if [[ -n $warnings || $text != *NOMBRE* || $footer != "rectangulos $version $date "* ]]; then
    printf 'FALLO: %s\n%s\n%s\n' "$page" "$warnings" "$footer"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
