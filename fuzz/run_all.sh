#!/usr/bin/env bash
# Runs every fuzz target for SECONDS, up to JOBS at once (default 6), from its
# seed corpus (corpus/<target>/) and its dictionary (<target>.dict):
#   fuzz/run_all.sh BUILD_FUZZ_DIR [SECONDS] [JOBS]
# What a target finds new is kept in BUILD_FUZZ_DIR/corpus/<target>/, a
# finding in BUILD_FUZZ_DIR/findings/<target>/ with the target's log beside
# it. Exits with 1 when any target found something.
set -uo pipefail
bin=$(cd "${1:?usage: run_all.sh BUILD_FUZZ_DIR [SECONDS] [JOBS]}" && pwd)
seconds=${2:-60}
jobs=${3:-6}
here=$(cd "$(dirname "$0")" && pwd)

run_target() {  # NAME
  local name=$1 found="$bin/findings/$1" work="$bin/corpus/$1"
  local options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=3072 -max_len=70000
                 -artifact_prefix="$found/" -print_final_stats=1)
  [ -f "$here/$name.dict" ] && options+=(-dict="$here/$name.dict")
  mkdir -p "$found" "$work"
  if "$bin/fuzz-$name" "${options[@]}" "$work" "$here/corpus/$name" >"$found.log" 2>&1; then
    echo "$name: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$found.log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "$name: FINDING (log $found.log)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz:|.*runtime error)' "$found.log" | head -5
    return 1
  fi
}

status=0
pids=()
names=()
for exe in "$bin"/fuzz-*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz-}
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || status=1; done
  run_target "$name" &
  pids+=($!)
  names+=("$name")
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ ${#names[@]} -gt 0 ] || { echo "no fuzz targets in $bin" >&2; exit 1; }
exit $status
