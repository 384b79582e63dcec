#!/bin/bash
# Headless games over the loopback, each in a folder of its own (a joiner has no map, or one
# that differs from the host's): every machine must simulate the same frames with the same state
# hash and write the same recording, which verifies.
#   net_lockstep.sh RUN_DIR MACHINES BOTS [plain|proxy|outofstep|rejoin]
#   proxy: the joiners reach the host through a link of 100 +- 30 ms each way, in real time;
#   outofstep: the second machine falls out of step at frame 200 and is repaired;
#   rejoin: the second machine is killed mid-match and started again; a squatter holds a
#   connection without a word all along.
set -e
run=$1
machines=${2:-2}
bots=${3:-0}
how=${4:-plain}
frames=600
dir=$(mktemp -d)
extra=""
pids=""
cleanup() {
  for p in $pids $proxy; do kill "$p" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
for m in $(seq 1 "$machines"); do
  mkdir -p "$dir/m$m/replays" "$dir/m$m/maps"
  ln "$run/fragfield" "$dir/m$m/fragfield" 2>/dev/null || cp "$run/fragfield" "$dir/m$m/fragfield"
done
cp "$run/maps/foundry.kvm" "$dir/m1/maps/"
# A joiner's own foundry differs in one cell: the host's map is played all the same.
cp "$run/maps/foundry.kvm" "$dir/m2/maps/"
printf '\002' | dd of="$dir/m2/maps/foundry.kvm" bs=1 seek=1500 conv=notrunc 2>/dev/null
case $how in
  proxy|rejoin)
    frames=300
    extra="--realtime"
    ;;
esac
# The first line of FILE that says "... on port N", once it is written (at most 30 s).
port_in() {
  for _ in $(seq 1 300); do
    p=$(sed -n 's/.* on port \([0-9][0-9]*\)$/\1/p' "$1" 2>/dev/null | head -n 1)
    [ -n "$p" ] && { echo "$p"; return 0; }
    sleep 0.1
  done
  echo "no port in $1" >&2
  cat "$1" >&2
  return 1
}
# Every wait is bounded: a machine that never meets the others ends on its own. The host and the
# proxy take ports the kernel hands out, so tests running side by side never take each other's.
start=$(date +%s)
timeout 120 "$dir/m1/fragfield" --headless $extra --host 0 --machines "$machines" --map foundry --mode dm \
  --bots "$bots" --frames $frames --name Host --sim-log "$dir/log1" > "$dir/out1" 2>&1 &
host=$!
port=$(port_in "$dir/out1")
joinport=$port
if [ "$how" = proxy ]; then
  "$run/../tests/delay_proxy" 0 "$port" 100 30 > "$dir/proxy" &
  proxy=$!
  joinport=$(port_in "$dir/proxy")
fi
if [ "$how" = rejoin ]; then
  exec 3<>/dev/tcp/127.0.0.1/$port || true
fi
for m in $(seq 2 "$machines"); do
  if [ "$how" = outofstep ] && [ "$m" = 2 ]; then export FRAGFIELD_TEST_OUT_OF_STEP=200; else unset FRAGFIELD_TEST_OUT_OF_STEP; fi
  # The machine to be killed runs bare, so the kill reaches the game itself; it dies in seconds.
  bound="timeout 120"
  [ "$how" = rejoin ] && [ "$m" = 2 ] && bound=""
  (cd "$dir/m$m" && exec $bound ./fragfield --headless $extra --join 127.0.0.1:$joinport --name "Guest$m" \
    --frames $frames --sim-log "$dir/log$m" > "$dir/out$m" 2>&1) &
  eval "pid$m=$!"
  pids="$pids $!"
done
unset FRAGFIELD_TEST_OUT_OF_STEP
status=0
if [ "$how" = rejoin ]; then
  # Killed once the match is under way, however long a busy machine takes to get there.
  for _ in $(seq 1 300); do grep -q "joined the match" "$dir/out1" 2>/dev/null && break; sleep 0.1; done
  sleep 2
  kill -9 "$pid2" 2>/dev/null || true
  wait "$pid2" 2>/dev/null || true
  pids=$(echo "$pids" | sed "s/\b$pid2\b//")
  mv "$dir/log2" "$dir/log2.before" 2>/dev/null || true
  (cd "$dir/m2" && exec timeout 120 ./fragfield --headless $extra --join 127.0.0.1:$port --name Guest2 \
    --frames $frames --sim-log "$dir/log2" > "$dir/out2" 2>&1) &
  pids="$pids $!"
fi
wait $host || status=1
for p in $pids; do wait "$p" || status=1; done
echo "$frames frames in $(( $(date +%s) - start )) s"
for m in $(seq 1 "$machines"); do
  echo "machine $m: $(wc -l < "$dir/log$m") frames logged"
  case $how in
    plain|proxy) cmp "$dir/log1" "$dir/log$m" || status=1 ;;
    # A repaired or returning machine skips to the host's frame: the frames from there agree.
    *) [ "$(tail -n 50 "$dir/log1")" = "$(tail -n 50 "$dir/log$m")" ] || { echo "machine $m ends elsewhere"; status=1; } ;;
  esac
  cmp "$dir/m1/replays/last.kvr" "$dir/m$m/replays/last.kvr" || status=1
  [ $status -eq 0 ] || cat "$dir/out$m"
done
if [ "$how" = outofstep ]; then
  for f in "$dir/m1/outofstep-200-host.json" "$dir/m2/outofstep-200-seat1.json"; do
    [ -s "$f" ] || { echo "no dump $f"; status=1; }
  done
  grep -q "out of step at frame 200" "$dir/out2" || status=1
fi
if [ "$how" = rejoin ]; then
  grep -q "is back" "$dir/out1" || { echo "the joiner did not come back"; status=1; }
fi
if [ "$how" = proxy ]; then
  grep -q "lost" "$dir/out1" "$dir/out2" && { echo "a machine was lost on a slow link"; status=1; }
fi
"$run/fragfield-replay" verify "$dir/m1/replays/last.kvr" || status=1
exit $status
