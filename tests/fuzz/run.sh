#!/usr/bin/env bash
# Runs every fuzz target for a while on its corpus: `tests/fuzz/run.sh BUILD SECONDS [TARGET...]`.
# New inputs go to BUILD/fuzz-corpus/<target>, findings to BUILD/fuzz-findings/<target>;
# a finding, once fixed, is copied into tests/fuzz/<target>/ so that it stays a
# regression case of `make test`. Prints one line of figures per target at the end.
set -uo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
shift 2 2>/dev/null || true
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(context keyscript terminal_keys record_files line_files users picture datatool_load)
status=0
summary=()
for t in "${targets[@]}"; do
  bin="$build/tests-bin/fuzz_$t"
  work="$build/fuzz-corpus/$t"
  findings="$build/fuzz-findings/$t"
  mkdir -p "$work" "$findings"
  log="$build/fuzz-$t.log"
  echo "fuzzing $t for ${seconds}s"
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
         -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$here/$t" >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  summary+=("$t: ${seconds}s, ${execs:-?} executions, coverage ${cov:-?}, exit $rc")
  if [ $rc -ne 0 ]; then
    status=1
    echo "FINDING in $t (see $log and $findings)"
    tail -40 "$log"
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
