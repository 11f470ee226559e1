#!/usr/bin/env bash
# Configures and builds the sanitizer tree: clang, AddressSanitizer (leaks
# checked) and UndefinedBehaviorSanitizer on everything, the fuzz targets
# included. Arguments are build targets (default: all).
# SANITIZE_BUILD_DIR chooses the folder (default build-sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_C_FLAGS_SANITIZE="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -gline-tables-only" \
  -DSOLIDRA_SANITIZE=ON -DSOLIDRA_FUZZ=ON -DSOLIDRA_BUILD_BENCH=OFF -DSOLIDRA_BUILD_EXAMPLES=OFF -DSOLIDRA_WERROR=ON
if [ $# -gt 0 ]; then
  cmake --build "$build_dir" -j "$jobs" --target "$@"
else
  cmake --build "$build_dir" -j "$jobs"
fi
