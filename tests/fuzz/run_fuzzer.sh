#!/bin/sh
# Runs one fuzz target for QV_FUZZ_SECONDS seconds: 2 when unset, a short run on a developer's machine; CI sets 15.
# Usage: run_fuzzer.sh PROGRAM [libFuzzer arguments and corpus folders...]
set -eu
seconds=${QV_FUZZ_SECONDS:-2}
case $seconds in
'' | *[!0-9]* | 0)
    echo "QV_FUZZ_SECONDS must be a whole number of seconds above 0, not '$seconds'" >&2
    exit 2
    ;;
esac
program=$1
shift
exec "$program" -max_total_time="$seconds" "$@"
