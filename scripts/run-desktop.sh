#!/usr/bin/env bash
# The modeller in a desktop window: sets up a fresh Debian machine (the
# packages the build needs, Qt 6 among them), builds solidra-desktop and
# starts it.
#
#   scripts/run-desktop.sh [DESIGN.design | SCRIPT.py]
#
# A design file is opened, a design script (e.g. examples/scripts/patch_antenna.py)
# is run in the window; without one the window starts with a new design. It
# needs a display (X11 or Wayland); QT_QPA_PLATFORM=offscreen runs it without one.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 1 ]; then
  echo "usage: $0 [DESIGN.design | SCRIPT.py]" >&2
  exit 2
fi
# The file as given, before the folder changes.
file=()
if [ $# -eq 1 ]; then
  file=("$(cd "$OLDPWD" && realpath -- "$1")")
fi

bash scripts/setup-packages.sh

build_dir=${BUILD_DIR:-build}
jobs=$(nproc)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$jobs" --target solidra-desktop Brixel Quiravel
exec "$build_dir/bin/solidra-desktop" ${file[@]+"${file[@]}"}
