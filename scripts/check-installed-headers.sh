#!/usr/bin/env bash
# Compiles every header installed under PREFIX/include/solidra on its own,
# with only that folder on the include path: a header that includes one that
# was not installed, or that needs another header included before it, fails.
#   scripts/check-installed-headers.sh PREFIX
# CXX chooses the compiler (default c++), JOBS the parallel compilations.
# Through ccache when it is installed: the cache keys are relative to the
# include folder, so a later check of an unchanged header in another prefix
# takes no compilation.
set -euo pipefail

prefix=${1:?usage: check-installed-headers.sh PREFIX}
include_dir=$(cd "$prefix/include/solidra" 2>/dev/null && pwd) ||
  { echo "no installed headers in $prefix/include/solidra" >&2; exit 1; }
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT

compiler=("${CXX:-c++}")
if command -v ccache >/dev/null; then compiler=(ccache "${compiler[@]}"); fi
export CHECK_COMPILER="${compiler[*]}" CHECK_OBJECTS=$objects CCACHE_BASEDIR=$include_dir

# check_one HEADER: compiles the header as the main file; prints a failure.
# (The one warning of every such compilation, "#pragma once in main file",
# is not shown.)
check_one() {
  local output
  if ! output=$($CHECK_COMPILER -std=c++20 -I. -x c++ -c "$1" -o "$CHECK_OBJECTS/${1//\//_}.o" 2>&1); then
    printf 'FAILED %s\n%s\n' "$1" "$(awk '/#pragma once in main file/ { skip = 3 } skip { skip--; next } { print }' <<<"$output" | head -5)"
    return 1
  fi
}
export -f check_one

cd "$include_dir"
count=$(find . -name '*.h' | wc -l)
if find . -name '*.h' -printf '%P\0' | sort -z | xargs -0 -n 1 -P "${JOBS:-$(nproc)}" bash -c 'check_one "$0"'; then
  echo "all $count installed headers compile on their own"
else
  echo "some of the $count installed headers do not compile on their own (see above)" >&2
  exit 1
fi
