#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds what the geometry example needs and
# runs it: a design built on the kernel library, edited, undone, redone,
# stored and reloaded. Extra arguments go to the example.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-packages.sh

build_dir=${BUILD_DIR:-build}
jobs=$(nproc)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$jobs" --target geometry_demo Brixel
"$build_dir/bin/geometry_demo" "$@"
