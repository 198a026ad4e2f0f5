#!/usr/bin/env bash
# Runs every benchmark of the build tree that has targets and prints one
# Markdown table of their rows: path | ours | anchor | ratio | target.
# A benchmark has targets when it prints lines of the form
#   BENCH-ROW <tab> path <tab> ours <tab> anchor <tab> ratio <tab> target
# and the programs that can are found by that text in them, so a new one
# takes part without being listed here. Builds first when needed. Each
# program's own output goes to build/bench/<name>.out.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi
ninja -C "$build" >&2

rows=()
failed=0
for program in "$build"/bench/bench_*; do
  [[ -x "$program" && -f "$program" ]] || continue
  grep -qa 'BENCH-ROW' "$program" || continue
  name="$(basename "$program")"
  echo "running $name ..." >&2
  if ! (cd "$build/bench" && "$program") >"$program.out" 2>"$program.err"; then
    echo "$name failed; see $program.out and .err" >&2
    failed=1
  fi
  while IFS= read -r line; do rows+=("$line"); done < <(grep -a $'^BENCH-ROW\t' "$program.out" || true)
done

echo "| path | ours | anchor | ratio | target |"
echo "|---|---|---|---|---|"
for row in "${rows[@]}"; do
  IFS=$'\t' read -r _ path ours anchor ratio target <<<"$row"
  echo "| $path | $ours | $anchor | $ratio | $target |"
done
echo
cpu="$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "Measured $(date '+%Y-%m-%d') on ${cpu:-an unknown processor}, $(nproc) cores, $(( $(awk '/MemTotal/ {print $2}' /proc/meminfo) / 1024 / 1024 )) GB, $(uname -sr)."
exit "$failed"
