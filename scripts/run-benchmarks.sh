#!/usr/bin/env bash
# Runs every benchmark program of a build folder, then the start-up comparison against the bare interpreter;
# compare ratios measured within one run.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
for b in "$build"/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.1
done
echo "== startup_compare"
"$build"/bench/startup_compare
