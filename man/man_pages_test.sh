#!/usr/bin/env bash
# Reads each manual page given, compressed as installed, as lintian does (man --warnings) and
# fails on any warning, or on a page with no text.
# Usage: man_pages_test.sh PAGE.1.gz...
set -uo pipefail
failures=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
  if [[ -n $warnings || $text != *NOMBRE* || $text == *@PROJECT_VERSION@* ]]; then
    printf 'FALLO: %s\n%s\n' "$page" "$warnings"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
