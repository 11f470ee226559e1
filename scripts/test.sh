#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test:
#   0. the layer check: no #include points up a layer, between the top
#      folders, the geometry core's, the mesh front end's or the module's
#      folders (scripts/check-layers.py, after its own test on small trees);
#   1. build/ (GCC, warnings as errors, line tables only for debug
#      information): every test case in a process of its own, then every test
#      binary whole and shuffled (CTest label "whole"); then build/ installed
#      into a fresh prefix, every installed header compiled alone, and the
#      program examples/standalone built and run against that prefix only;
#   2. build-sanitize/ (clang, AddressSanitizer with leak checks and
#      UndefinedBehaviorSanitizer): every test binary run whole once;
#   3. every fuzz target for SOLIDRA_FUZZ_SECONDS seconds each (default 60;
#      0 leaves fuzzing out; SOLIDRA_FUZZ_TARGETS names a subset).
# Tests labelled "slow" are left out. Every stage runs even when an earlier
# one failed (unless it needs that one's build); the script exits non-zero
# when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-packages.sh || exit 1

build_dir=${BUILD_DIR:-build}
export SANITIZE_BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
jobs=$(nproc)
fuzz_seconds=${SOLIDRA_FUZZ_SECONDS:-60}
read -r -a fuzz_targets <<<"${SOLIDRA_FUZZ_TARGETS:-}"

passed=0
failed=0
# stage NAME COMMAND...: runs one stage and counts it; answers its success.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
    echo "=== $name: passed in $((SECONDS - start)) s"
  else
    failed=$((failed + 1))
    echo "=== $name: FAILED after $((SECONDS - start)) s"
    return 1
  fi
}

# Line tables only (-g1): backtraces keep their files and lines, and the build
# takes about a quarter less time than with full debug information.
build() {
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLIDRA_WERROR=ON \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" &&
    cmake --build "$build_dir" -j "$jobs"
}

# Installs build/ into a fresh prefix, compiles every installed header alone
# and builds and runs the standalone example against that prefix only: no
# library path variable, nothing taken from the build tree.
installed_package() {
  local root status
  root=$(mktemp -d) || return 1
  (
    unset SOLIDRA_LIBRARY_PATH LD_LIBRARY_PATH
    export CCACHE_BASEDIR=$root # the same cache keys in every fresh prefix
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake --install "$build_dir" --prefix "$root/prefix" >/dev/null &&
      JOBS=$jobs bash scripts/check-installed-headers.sh "$root/prefix" &&
      cmake -S examples/standalone -B "$root/build" -G Ninja -DCMAKE_PREFIX_PATH="$root/prefix" \
        "${launcher[@]}" >/dev/null &&
      grep -qx "Solidra_DIR:PATH=$root/prefix/lib/cmake/Solidra" "$root/build/CMakeCache.txt" &&
      cmake --build "$root/build" &&
      "$root/build/plate_with_hole"
  )
  status=$?
  rm -rf "$root"
  return $status
}

# The check's own test first: a check that passes everything proves nothing.
check_layers() {
  python3 scripts/check-layers.py --self-test && python3 scripts/check-layers.py
}

stage "layers" check_layers
if stage "build" build; then
  stage "tests" ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -LE slow
  stage "installed package" installed_package
fi
if stage "sanitizer build" bash scripts/build-sanitize.sh; then
  stage "tests under the sanitizers" \
    ctest --test-dir "$SANITIZE_BUILD_DIR" --output-on-failure -j "$jobs" -L whole -LE slow -R '[.]whole$'
  if [ "$fuzz_seconds" -gt 0 ]; then
    stage "fuzzing" bash scripts/fuzz.sh "$fuzz_seconds" "${fuzz_targets[@]}"
  fi
fi

echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
