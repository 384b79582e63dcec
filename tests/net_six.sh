#!/bin/bash
# A match over IPv6: a host listens on both families of its port; a joiner knocks at [::1]:PORT
# and plays the match in step, with the recording and confirmed frames of the host. Skipped
# (exit 77) where the machine has no IPv6 loopback.
#   net_six.sh RUN_DIR
set -e
run=$1
if ! grep -q "^00000000000000000000000000000001 " /proc/net/if_inet6 2>/dev/null; then
  echo "skipped: this machine has no IPv6 loopback (::1)"
  exit 77
fi
dir=$(mktemp -d)
host=""
guest=""
cleanup() {
  for p in $host $guest; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$dir"/out*; do echo "== $f"; cat "$f"; done; exit 1; }
export FRAGFIELD_TEST_INPUTS=1
for m in 1 2; do
  mkdir -p "$dir/m$m/replays" "$dir/m$m/maps"
  ln "$run/fragfield" "$dir/m$m/fragfield" 2>/dev/null || cp "$run/fragfield" "$dir/m$m/fragfield"
done
cp "$run/maps/foundry.kvm" "$dir/m1/maps/"
. "$(dirname "$0")/net_port.sh"
(cd "$dir/m1" && exec timeout 100 ./fragfield --headless --realtime --host 0 --map foundry --bots 2 --frames 300 \
  --name Host --sim-log "$dir/log1" > "$dir/out1" 2>&1) &
host=$!
port=$(port_in "$dir/out1")
(cd "$dir/m2" && exec timeout 100 ./fragfield --headless --realtime --join "[::1]:$port" --name Guest --frames 300 \
  --sim-log "$dir/log2" > "$dir/out2" 2>&1) &
guest=$!
wait "$host" || fail "the host's match failed"
wait "$guest" || fail "the joiner's match over IPv6 failed"
host=""
guest=""
grep -q "Guest joined the match" "$dir/out1" || fail "the host seated nobody"
[ "$(wc -l < "$dir/log1")" = 300 ] || fail "the match ended early"
cmp "$dir/log1" "$dir/log2" || fail "the machines confirmed different frames"
cmp "$dir/m1/replays/last.kvr" "$dir/m2/replays/last.kvr" || fail "the recordings differ"
echo "a match over IPv6 plays in step"
