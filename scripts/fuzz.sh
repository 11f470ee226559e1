#!/usr/bin/env bash
# Runs the fuzz targets under AddressSanitizer (leaks checked) and
# UndefinedBehaviorSanitizer, each for a given time, several at once.
#
#   scripts/fuzz.sh [seconds] [target...]
#
# seconds: time per target (default 60). Targets: the names of fuzz/ targets
# (default: every one built). The sanitizer tree is built first
# (scripts/build-sanitize.sh). Each target's corpus grows in
# <build>/fuzz/corpus/<target>/, seeded from fuzz/corpus/<target>/; an input
# that crashes, hangs (over 25 s), leaks or breaks a property is kept in
# <build>/fuzz/artifacts/<target>/ and makes the script exit non-zero.
# Replay one with: <build>/bin/<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
shift || true
build_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
jobs=${JOBS:-$(nproc)}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  while read -r name; do targets+=("$name"); done < <(sed -n 's/^solidra_fuzzer(\([A-Za-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)
fi

bash scripts/build-sanitize.sh "${targets[@]}" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan-suppressions.txt:print_suppressions=0"

run_one() {
  local target=$1
  local corpus="$build_dir/fuzz/corpus/$target" artifacts="$build_dir/fuzz/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "fuzz/corpus/$target" ]; then
    cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  fi
  local rc=0
  "$build_dir/bin/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$build_dir/fuzz/$target.log" 2>&1 || rc=$?
  echo "$rc" >"$build_dir/fuzz/$target.rc"
}

mkdir -p "$build_dir/fuzz"
for target in "${targets[@]}"; do
  rm -f "$build_dir/fuzz/$target.rc"
  # At most $jobs fuzzers at once.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  log="$build_dir/fuzz/$target.log"
  if [ "$(cat "$build_dir/fuzz/$target.rc" 2>/dev/null)" = "0" ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "fuzz $target: no finding in ${seconds}s (${runs:-?} inputs)"
  else
    failed=$((failed + 1))
    echo "fuzz $target: FAILED, see $log; the input is kept in $build_dir/fuzz/artifacts/$target/"
    grep -E "==ERROR|^SUMMARY|Property failed|runtime error" "$log" | head -5 || true
  fi
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
