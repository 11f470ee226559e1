#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the example programs and runs them:
# the geometry example (a design built on the kernel library, edited, undone,
# redone, stored and reloaded), then the mesh pipeline on a model file
# (imported, stitched into one conforming model mesh, analysed; statistics
# and errors printed, progress on standard error).
#
#   scripts/run-example.sh [design-file] [model-file]
#
# The model file defaults to head.stl of the OpenCASCADE sample data.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-packages.sh

build_dir=${BUILD_DIR:-build}
jobs=$(nproc)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$jobs" --target geometry_demo mesh_pipeline_demo Brixel
"$build_dir/bin/geometry_demo" ${1:+"$1"}
"$build_dir/bin/mesh_pipeline_demo" ${2:+"$2"}
