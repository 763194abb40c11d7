#!/usr/bin/env bash
# make demo: lays out the demo installation under build/demo when it is not there yet
# and signs on to it in this terminal. --reset makes the installation anew and stops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${BUILD:-build}"
demo="$build/demo"
if [ "${1:-}" = "--reset" ]; then
  rm -rf "$demo"
fi
if [ ! -x "$demo/start-payroll" ]; then
  rm -rf "$demo"
  "$build/bin/suitedata" demo "$demo" --source "$root/demo" --programs "$build/bin"
fi
[ "${1:-}" = "--reset" ] && exit 0
if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "make demo signs on in a terminal; run it from one (or see README: driving the programs headless)" >&2
  exit 2
fi
echo "Demo password: Demo1991   (reports to disk files land in $demo/data)"
sleep 1
# The demo district is seen on April 2, 1991: its April payroll waits to be posted.
export SUITE_TODAY="${SUITE_TODAY:-04-02-1991}"
exec "$demo/start-payroll"
