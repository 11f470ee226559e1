#!/usr/bin/env bash
# The main job: sets up a fresh Debian machine, builds the example programs
# and runs them.
#   examples/scripts/*.py  design scripts, run by solidra-script on a headless
#                       desktop (a patch antenna on a substrate with its feed
#                       and via, from variables with units; a variable
#                       changed and the design regenerated; the parts and
#                       their volumes printed; exported to STEP; saved, with
#                       the script its commands recorded);
#   geometry_demo       a design built with the geometry core on the kernel
#                       library (boxes, one in a relative coordinate system),
#                       edited, undone, redone, stored and reloaded;
#   mesh_pipeline_demo  the mesh pipeline on its own design made on the kernel
#                       library (a plate with a block, a step and a cylinder),
#                       faceted, analysed, stitched into one conforming model
#                       mesh and verified; the model's statistics printed.
#
#   scripts/run-example.sh [-v|--verbose] [design-file] [model-file]
#
# design-file  where the geometry example stores its design (default: a new
#              private folder under the system's temporary folder).
# model-file   an STL, PLY or Nastran file to mesh instead of the design, e.g.
#              /usr/share/opencascade/data/stl/head.stl; a scan that cannot
#              be made one conforming mesh, as that one, stops the pipeline
#              with status 1, a one-line reason and its defects written to
#              the work folder.
# -v           the mesher's own lines on standard error too (otherwise they
#              go to mesher.log in the mesh example's work folder).
#
# Each program and script names the folder its files went to. Standard error carries one
# progress line per stage of the mesh pipeline. Exit status 0 when both
# programs and every script succeed.
set -euo pipefail
cd "$(dirname "$0")/.."

verbose=()
files=()
for arg in "$@"; do
  case "$arg" in
    -v|--verbose) verbose=(--verbose) ;;
    *) files+=("$arg") ;;
  esac
done
if [ ${#files[@]} -gt 2 ]; then
  echo "usage: $0 [-v|--verbose] [design-file] [model-file]" >&2
  exit 2
fi

bash scripts/setup-packages.sh

build_dir=${BUILD_DIR:-build}
jobs=$(nproc)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$jobs" --target solidra-script Solidra geometry_demo mesh_pipeline_demo Brixel
for script in examples/scripts/*.py; do
  echo "== $script"
  "$build_dir/bin/solidra-script" "$script"
done
"$build_dir/bin/geometry_demo" ${files[0]:+"${files[0]}"}
"$build_dir/bin/mesh_pipeline_demo" ${verbose[@]+"${verbose[@]}"} ${files[1]:+"${files[1]}"}
