#!/usr/bin/env bash
# make bench: the benchmark of the largest district (bench/district_bench.cpp): every
# batch job against its I/O floor, and the answer to a key on a pseudo-terminal. Prints
# one table; docs/performance.md says how to read it. Extra words go to district_bench
# (for example: scripts/bench.sh --runs 9).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${BUILD:-build}"
cmake --build "$build" --target district_bench >/dev/null
exec "$build/bench/district_bench" "$@"
