#!/usr/bin/env bash
# Installs a build tree into a fresh prefix, configures the example hosts against it with find_package(Quorvel)
# alone, builds them and runs the demo host and the installed quorvelpy; then builds and runs a host made of every
# installed public header (exported_symbols_host/), which links only when the library exports what they declare.
# Usage: installed_tree_test.sh BUILD_DIR EXAMPLES_DIR WORK_DIR
set -euo pipefail
build=$1 examples=$2 work=$3
rm -rf "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/quorvel/quorvel.h bin/quorvelpy; do
  [ -e "$prefix/$f" ] || { echo "missing from the installed tree: $f"; exit 1; }
done
ls "$prefix"/lib*/libquorvelcore.so >/dev/null
ls "$prefix"/lib*/cmake/Quorvel/QuorvelConfig.cmake >/dev/null
ls "$prefix"/lib*/quorvel/stubs/quorvelc/__init__.pyi "$prefix"/lib*/quorvel/stubs/quorvelc/types.pyi \
  "$prefix"/lib*/quorvel/stubs/imgui.pyi >/dev/null
cmake -S "$examples" -B "$work/examples" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/examples" >/dev/null
"$work/examples/demo_host" >"$work/demo.log" 2>&1 || { cat "$work/demo.log"; exit 1; }
# Read the whole output before matching: a grep that quits early would end quorvelpy by SIGPIPE under pipefail.
out=$("$prefix/bin/quorvelpy" -c 'import quorvelc; print("installed", quorvelc.__version__)' 2>&1)
grep -q '^installed ' <<<"$out" || { echo "$out"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
cmake -S "$here/exported_symbols_host" -B "$work/exported_symbols_host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/exported_symbols_host" >"$work/host.log" 2>&1 || { cat "$work/host.log"; exit 1; }
"$work/exported_symbols_host/exported_symbols_host" || exit 1
rm -rf "$work"
echo "installed tree: headers, library, package configuration, type stubs and quorvelpy serve a host, and every public header links"
