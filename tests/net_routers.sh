#!/bin/bash
# Two machines in network namespaces of their own, joined through a third that routes between
# them over links the kernel delays (100 +- 20 ms each way) and thins (2 % lost) where it has
# netem: the real network stack and its routing, not the loopback and the test proxy. Both must confirm the same frames with the same hashes and
# write the same recording, which verifies. Needs root (or sudo without a password) and
# `ip netns`; where the machine allows neither, it says so and is skipped.
#   net_routers.sh RUN_DIR
set -e
. "$(dirname "$0")/net_port.sh"
run=$1
frames=300
as=""
[ "$(id -u)" = 0 ] || { sudo -n true 2>/dev/null && as="sudo -n"; } || { echo "skipped: network namespaces need root or sudo without a password"; exit 77; }
ns="ffr$$"
dir=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for n in h j r; do $as ip netns del "$ns$n" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
if ! $as ip netns add "${ns}r" 2>/dev/null || ! $as ip netns exec "${ns}r" true 2>/dev/null || ! command -v tc >/dev/null; then
  echo "skipped: this machine does not allow network namespaces (ip netns add or exec failed, or no tc)"
  exit 77
fi
inns() { local n=$1; shift; $as ip netns exec "$ns$n" "$@"; }
for n in h j; do
  $as ip netns add "$ns$n"
  $as ip link add "v$ns$n" type veth peer name "w$ns$n"
  $as ip link set "v$ns$n" netns "$ns$n"
  $as ip link set "w$ns$n" netns "${ns}r"
done
sub() { [ "$1" = h ] && echo 1 || echo 2; }
for n in h j; do
  s=$(sub $n)
  inns $n ip addr add "10.77.$s.2/24" dev "v$ns$n"
  inns $n ip link set "v$ns$n" up
  inns $n ip link set lo up
  inns $n ip route add default via "10.77.$s.1"
  inns r ip addr add "10.77.$s.1/24" dev "w$ns$n"
  inns r ip link set "w$ns$n" up
  if ! inns r tc qdisc add dev "w$ns$n" root netem delay 100ms 20ms loss 2% 2>/dev/null; then
    [ "$n" = h ] && echo "note: this kernel has no netem (sch_netem): the routed link is not delayed nor thinned"
  fi
done
inns r sysctl -q -w net.ipv4.ip_forward=1
export FRAGFIELD_TEST_INPUTS=1
for m in 1 2; do mkdir -p "$dir/m$m/replays" "$dir/m$m/maps"; cp "$run/fragfield" "$dir/m$m/"; done
cp "$run/maps/foundry.kvm" "$dir/m1/maps/"
(cd "$dir/m1" && inns h timeout 100 ./fragfield --headless --realtime --host 0 --machines 2 --map foundry --mode dm --bots 2 \
  --frames $frames --name Host --sim-log "$dir/log1" > "$dir/out1" 2>&1) &
pids="$pids $!"
port=$(port_in "$dir/out1") || { echo "the host never said its port"; exit 1; }
(cd "$dir/m2" && inns j timeout 100 ./fragfield --headless --realtime --join "10.77.1.2:$port" --name Guest \
  --frames $frames --sim-log "$dir/log2" > "$dir/out2" 2>&1) &
pids="$pids $!"
status=0
for p in $pids; do wait "$p" || status=1; done
pids=""
for m in 1 2; do
  echo "machine $m: $(wc -l < "$dir/log$m") frames confirmed"
  [ "$(wc -l < "$dir/log$m")" = $frames ] || { echo "machine $m ended early"; status=1; }
done
cmp "$dir/log1" "$dir/log2" || status=1
cmp "$dir/m1/replays/last.kvr" "$dir/m2/replays/last.kvr" || status=1
"$run/fragfield-replay" verify "$dir/m1/replays/last.kvr" || status=1
[ $status -eq 0 ] || cat "$dir/out1" "$dir/out2"
exit $status
