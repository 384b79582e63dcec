#!/bin/bash
# The meeting server on the loopback, as a player across the internet meets it: a host started
# with --meet is listed at the address the server sees it at; a player lists it through a link
# that loses a third of the datagrams (the list is asked again), joins that address through a
# slow, lossy link and plays the match in step; a host that ends goes off the list at once; a
# malformed or oversized request is dropped; one address lists at most per_address matches.
#   meet_match.sh RUN_DIR
# Every wait is bounded: each program by `timeout`, the proxies by their own --for. The hosts ask
# no router for a port (--port-map off): on the loopback there is none, and the question would
# leave the machine.
set -e
run=$1
. "$(dirname "$0")/net_port.sh"
scratch
wait_for() {  # FILE TEXT: at most 20 s
  for _ in $(seq 1 200); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
export FRAGFIELD_TEST_INPUTS=1
for m in host guest other; do
  mkdir -p "$dir/$m/replays" "$dir/$m/maps"
  cp "$run/fragfield" "$dir/$m/"
done
cp "$run/maps/foundry.kvm" "$dir/host/maps/"
cp "$run/maps/foundry.kvm" "$dir/other/maps/"
printf '# a test server\nport = 0\nper_address=2  # two a machine\nforget_after=15\n' > "$dir/meet.conf"
timeout 100 "$run/fragfield-meet" --config "$dir/meet.conf" > "$dir/meet.out" 2> "$dir/meet.err" &
pids="$pids $!"
meet=127.0.0.1:$(port_in "$dir/meet.err")

(cd "$dir/host" && exec timeout 100 ./fragfield --headless --realtime --host 0 --map foundry --bots 1 --frames 300 \
  --name Hoster --meet "$meet" --port-map off --sim-log "$dir/log.host" > "$dir/host.out" 2>&1) &
host=$!
pids="$pids $host"
port=$(port_in "$dir/host.out")
wait_for "$dir/host.out" "listed by the meeting server, seen at 127.0.0.1:$port" || fail "the host is not listed"

# The list through a link that loses a third of the datagrams each way.
"$run/../tests/udp_proxy" 0 "${meet#*:}" --loss 33 --for 60 > "$dir/lossy.out" &
pids="$pids $!"
lossy=127.0.0.1:$(port_in "$dir/lossy.out")
for _ in 1 2 3; do
  timeout 20 "$dir/guest/fragfield" --list-games "$lossy" > "$dir/list" 2> "$dir/list.err" && break
done
grep -q "^127.0.0.1:$port	open	Fragfield	Hoster	map=foundry	internet$" "$dir/list" || { cat "$dir/list" "$dir/list.err"; fail "the list shows the host"; }

# The player joins the listed address through a slow, lossy link and plays in step.
"$run/../tests/udp_proxy" 0 "$port" --delay 60 --jitter 20 --loss 2 --for 100 > "$dir/link.out" &
pids="$pids $!"
through=$(port_in "$dir/link.out")
(cd "$dir/guest" && exec timeout 100 ./fragfield --headless --realtime --join "127.0.0.1:$through" --name Guest \
  --frames 300 --sim-log "$dir/log.guest" > "$dir/guest.out" 2>&1) &
guest=$!
# Once the seat is taken the list says so.
for _ in $(seq 1 100); do
  "$dir/other/fragfield" --list-games "$meet" 2>/dev/null | grep -q "^127.0.0.1:$port	full" && break
  sleep 0.2
done
"$dir/other/fragfield" --list-games "$meet" | grep -q "^127.0.0.1:$port	full" || fail "a full match is listed as full"

# A malformed request and an oversized one are dropped and said so; the server answers on.
printf 'FRAGMEET1Rxx' > /dev/udp/127.0.0.1/"${meet#*:}"
head -c 1500 /dev/zero | tr '\0' 'x' | sed 's/^/FRAGMEET1L/' > /dev/udp/127.0.0.1/"${meet#*:}"
wait_for "$dir/meet.err" "requests dropped" || fail "the dropped requests are logged"

# One address lists at most per_address matches: a second is listed, a third refused.
(cd "$dir/other" && exec timeout 30 ./fragfield --headless --realtime --host 0 --map foundry --frames 100000 \
  --name Two --meet "$meet" --port-map off > "$dir/two.out" 2>&1) &
two=$!
pids="$pids $two"
wait_for "$dir/two.out" "listed by the meeting server" || fail "a second match from one address is listed"
(cd "$dir/other" && exec timeout 30 ./fragfield --headless --realtime --host 0 --map foundry --frames 100000 \
  --name Three --meet "$meet" --port-map off > "$dir/three.out" 2>&1) &
three=$!
pids="$pids $three"
wait_for "$dir/three.out" "at most 2 matches from one address" || fail "a third match from one address is refused"
kill "$two" "$three" 2>/dev/null || true

wait "$host" || fail "the host's match failed"
wait "$guest" || fail "the guest's match failed"
cmp "$dir/log.host" "$dir/log.guest" || fail "the machines confirmed different frames"
[ "$(wc -l < "$dir/log.host")" = 300 ] || fail "the match ended early"
cmp "$dir/host/replays/last.kvr" "$dir/guest/replays/last.kvr" || fail "the recordings differ"
# A host that ends says so: off the list at once, not when it falls silent.
wait_for "$dir/meet.err" "gone 127.0.0.1:$port" || fail "the ended match left the list"
"$dir/other/fragfield" --list-games "$meet" | grep -q "127.0.0.1:$port	" && fail "an ended match is still listed"
# A server that is not there is said plainly, with exit 1.
"$dir/other/fragfield" --list-games 127.0.0.1:9 2> "$dir/none.err" && fail "no server, no failure"
grep -q "did not answer" "$dir/none.err" || fail "a silent server is said plainly"
grep -q "seen at\|Token\|token" "$dir/meet.err" && fail "the server's log says more than it should"
echo "meeting server: listed, joined, full, gone, limited"
