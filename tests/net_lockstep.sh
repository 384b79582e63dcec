#!/bin/sh
# Headless games over the loopback, each in a folder of its own, the joiners without maps: every
# machine must simulate the same frames with the same state hash and write the same recording,
# which verifies.
#   net_lockstep.sh RUN_DIR [MACHINES] [BOTS]
set -e
run=$1
machines=${2:-2}
bots=${3:-0}
frames=600
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
port=$((20000 + $$ % 20000))
for m in $(seq 1 "$machines"); do
  mkdir -p "$dir/m$m/replays" "$dir/m$m/maps"
  ln "$run/fragfield" "$dir/m$m/fragfield" 2>/dev/null || cp "$run/fragfield" "$dir/m$m/fragfield"
done
cp "$run/maps/foundry.kvm" "$dir/m1/maps/"
# Every wait is bounded: a machine that never meets the others ends on its own.
timeout 120 "$dir/m1/fragfield" --headless --host $port --machines "$machines" --map foundry --mode dm --bots "$bots" \
  --frames $frames --name Host --sim-log "$dir/log1" > "$dir/out1" 2>&1 &
pids=$!
for m in $(seq 2 "$machines"); do
  timeout 120 "$dir/m$m/fragfield" --headless --join 127.0.0.1:$port --name "Guest$m" --frames $frames \
    --sim-log "$dir/log$m" > "$dir/out$m" 2>&1 &
  pids="$pids $!"
done
status=0
for p in $pids; do wait "$p" || status=1; done
for m in $(seq 1 "$machines"); do
  lines=$(wc -l < "$dir/log$m")
  echo "machine $m: $lines frames"
  [ "$lines" -eq $frames ] || { cat "$dir/out$m"; status=1; }
  cmp "$dir/log1" "$dir/log$m" || status=1
  cmp "$dir/m1/replays/last.kvr" "$dir/m$m/replays/last.kvr" || status=1
done
"$run/fragfield-replay" verify "$dir/m1/replays/last.kvr" || status=1
exit $status
