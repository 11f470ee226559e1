#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libocct-foundation-dev libocct-modeling-data-dev
  libocct-modeling-algorithms-dev libocct-data-exchange-dev occt-misc
  libtbb-dev libpng-dev libglu1-mesa-dev
  # The Python script host.
  pybind11-dev python3-dev
  # Mesa's off-screen renderer: the baseline of the rasteriser's benchmark only.
  libosmesa6-dev
  clang libclang-rt-dev llvm
  # Outside readers of the mesh library's STL output (tests) and CGAL
  # (baseline of the mesh benchmarks only).
  admesh python3-meshio libcgal-dev
  # The readers of the layout import's translator program (DXF, GDSII).
  python3-ezdxf python3-gdspy
  # General-purpose allocators the executables can link (SOLIDRA_ALLOCATOR).
  libmimalloc-dev libjemalloc-dev
  # The desktop window (solidra-desktop) only; the module never links Qt.
  qt6-base-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
