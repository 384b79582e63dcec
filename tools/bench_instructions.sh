#!/bin/bash
# usage: tools/bench_instructions.sh [BUILD]   (BUILD: the build folder, build/ unless given)
# Instructions per run of the timed part of the whole-tick benchmarks, counted by valgrind's
# callgrind (the same on a busy machine, within a percent or two between runs): the number to
# read beside each benchmark's time. Needs valgrind (a developer's tool; CI does not run this).
set -euo pipefail
build=${1:-build}
bench=$build/bench/fragbench
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# benchmark name (a regular expression) and the function its timed part runs, once a run
rows=(
  '^FullFrame/pit10$' TimedTick
  '^FullFrame/pit10gibs300$' TimedTick
  '^FullFrameCold$' ColdTick
  '^DrawnTick/' OneDrawnTick
  '^HeadlessFrame$' HeadlessTick
  '^BotFrame$' BotPass
  '^Rollback15$' RollBack15Frames
  '^MatchStart/' StartOnce
  '^MatchStartFirst/' StartOnce
)
printf '%-28s %14s %8s\n' benchmark instructions runs
for ((i = 0; i < ${#rows[@]}; i += 2)); do
  filter=${rows[i]} fn=${rows[i + 1]}
  for name in $("$bench" --benchmark_list_tests=true --benchmark_filter="$filter"); do
    f=$out/cg.$i
    valgrind --tool=callgrind --compress-strings=no --compress-pos=no --callgrind-out-file="$f" --toggle-collect="*$fn*" \
      "$bench" --benchmark_filter="^${name}\$" --benchmark_min_time=0.01 >/dev/null 2>&1
    # What was counted inside the function, over the number of its calls.
    awk -v fn="$fn" -v name="$name" '
      /^summary:/ { total = $2 }
      /^cfn=/ { want = index($0, fn) > 0 }
      /^calls=/ { if (want) { split($1, a, "="); calls += a[2] } want = 0 }
      END { if (calls > 0) printf "%-28s %14.0f %8d\n", name, total / calls, calls; else printf "%-28s %14s\n", name, "?" }' "$f"
  done
done
