#!/usr/bin/env bash
# make bench: runs every benchmark the build made (bench/) and prints its table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${BUILD:-build}"
ctest --test-dir "$build" -L bench --output-on-failure -V | grep -v '^[0-9]*: Test command' || true
