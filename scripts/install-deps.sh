#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the demo need.
# Idempotent: asks dpkg first and calls apt only for what is missing.
set -euo pipefail

# One package for each thing the build finds (CMakeLists.txt, tests/, bench/) or runs, so that a fresh machine needs
# nothing else:
#   compilers, nm, make: build-essential    cmake, ninja: cmake ninja-build    pkg_check_modules: pkg-config
#   ccache (used when present): ccache       fmt, spdlog, RapidJSON: libfmt-dev libspdlog-dev rapidjson-dev
#   imgui.pc, stb.pc: libimgui-dev libstb-dev                                     pybind11 headers: pybind11-dev
#   python-3.11-embed.pc: libpython3.11-dev (python3.11-dev brings the headers' other pieces)
#   /usr/bin/python3.11, the interpreter whose standard library the core embeds and the start-up benchmark's
#   reference: python3.11
#   GTest, GMock, benchmark: libgtest-dev libgmock-dev libbenchmark-dev   fuzz tests: clang libclang-rt-14-dev
#   bullet.pc, the physics backend's dynamics, collision and maths libraries: libbullet-dev
#   Bullet's extras (HACD convex decomposition, ConvexDecomposition): libbullet-extras-dev
#   find_package(CURL), the HTTPS client's libcurl: libcurl4-openssl-dev   the HTTPS tests' certificates: openssl
#   find_package(Eigen3), the tween pose solver's dense normal equations: libeigen3-dev
#   libzip.pc, tinyobjloader.pc, the built-in human figure's archive and OBJ reader: libzip-dev libtinyobjloader-dev
#   the GPU layer: the Vulkan loader and headers libvulkan-dev, the software driver the tests run on
#   mesa-vulkan-drivers, glslangValidator for the shaders glslang-tools, the validation layer the GPU tests run
#   under vulkan-validationlayers, vulkaninfo for the interop checks vulkan-tools
#   the type stubs' checks (mypy.stubtest against the module, mypy over the examples): python3-mypy
#   numpy, whose arrays the imgui module takes for value buffers: python3-numpy
#   llvm-symbolizer, without which sanitizer reports carry no source names and the fuzz targets' leak
#   suppressions by source file cannot match: llvm
#   the FBX export's checks: a second reader of the files (assimp info, assimp export -f assjson) assimp-utils,
#   and the binary files the format's SDK wrote, from which the format's masks are derived assimp-testmodels
#   the interface fonts the core embeds (cmake/InterfaceAssets.cmake): fonts-open-sans fonts-karla fonts-hack
#   fonts-inter
#   the windowed present's tests: an X server without a screen xvfb, and the xcb headers the surface is made from
#   libxcb1-dev
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libspdlog-dev libfmt-dev rapidjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3.11 python3.11-dev libpython3.11-dev pybind11-dev libimgui-dev libstb-dev
  clang libclang-rt-14-dev
  libcurl4-openssl-dev openssl
  libbullet-dev libbullet-extras-dev
  libeigen3-dev
  libzip-dev libtinyobjloader-dev
  libvulkan-dev mesa-vulkan-drivers glslang-tools vulkan-validationlayers vulkan-tools
  python3-mypy llvm python3-numpy
  assimp-utils assimp-testmodels
  fonts-open-sans fonts-karla fonts-hack fonts-inter
  xvfb libxcb1-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
