#!/bin/bash
# Homes behind routers, as the internet has them, in network namespaces this test makes: a
# "public" network with the meeting server and a TURN relay (coturn), and six homes, each behind
# a router that masquerades and lets in only what answers a datagram sent out; the fourth router
# is a strict one that picks a new port for every destination. A host at home A is listed at its
# router's address; a player at home B cannot reach it alone, but is introduced by the meeting
# server, both routers open (UDP hole punching), and the match plays in step with the same
# recording on both machines. A dedicated host at home A plays with players at homes B and C,
# who chat, a watcher at home F who follows from the start, and a player at home E who takes the
# open seat once the match is under way; all four record what the host records. A player behind
# the strict router is introduced in vain (the port the server sees is not the one the host's
# datagrams reach), but with a meeting server that hands out the relay it gets in through the
# relay and plays in step. Once router A forwards the port its host asks for by NAT-PMP
# (tests/proxy/natpmp_router), a player gets in without an introduction. No datagram leaves the
# namespaces: every address is one of theirs. Without root, nftables, namespaces or coturn's
# turnserver the test says so and is skipped (exit 77).
#   nat_match.sh RUN_DIR
set -e
run=$1
p=ff$$
# The probe tries each piece the routers are built of, so a kernel without one skips the test
# rather than failing it.
. "$(dirname "$0")/net_namespaces.sh"
. "$(dirname "$0")/net_port.sh"
if ! ns_probe; then
  echo "skipped: the routers between homes need root, nftables (Debian's nftables), bridges, veth and network namespaces"
  exit 77
fi
turnserver=$(command -v turnserver || true)
[ -z "$turnserver" ] && [ -x /usr/bin/turnserver ] && turnserver=/usr/bin/turnserver
if [ -z "$turnserver" ]; then
  echo "skipped: the relay between homes needs coturn's turnserver (Debian's coturn)"
  exit 77
fi
scratch
on_exit=ns_drop
# The address the meeting server lists the host writing FILE at, once it says so (20 s at most).
listed_at() {
  for _ in $(seq 1 200); do grep -q "listed by the meeting server" "$1" && break; sleep 0.1; done
  sed -n 's/^listed by the meeting server, seen at \(.*\)$/\1/p' "$1"
}

ns_make pub ra rb rc rd re rf ha hb hc hd he hf
ip -n ${p}pub link add br0 type bridge
ip -n ${p}pub addr add 198.51.100.1/24 dev br0
ip -n ${p}pub link set br0 up
wan=(198.51.100.2 198.51.100.3 198.51.100.4 198.51.100.5 198.51.100.6 198.51.100.7)
lan=(192.0.2.1 192.0.2.65 192.0.2.129 192.0.2.193 203.0.113.1 203.0.113.65)
home=(192.0.2.2 192.0.2.66 192.0.2.130 192.0.2.194 203.0.113.2 203.0.113.66)
i=0
for r in a b c d e f; do
  ip -n ${p}r$r link add wan type veth peer name up$r netns ${p}pub
  ip -n ${p}pub link set up$r master br0 up
  ip -n ${p}r$r link add lan type veth peer name eth0 netns ${p}h$r
  ip -n ${p}r$r addr add ${wan[$i]}/24 dev wan
  ip -n ${p}r$r addr add ${lan[$i]}/26 dev lan
  ip -n ${p}h$r addr add ${home[$i]}/26 dev eth0
  ip -n ${p}r$r link set wan up
  ip -n ${p}r$r link set lan up
  ip -n ${p}h$r link set eth0 up
  ip -n ${p}h$r route add default via ${lan[$i]}
  ns r$r sysctl -qw net.ipv4.ip_forward=1
  # A home router: the home's datagrams leave with the router's address (keeping their port
  # where it can), and only answers to them come in; nothing on it answers from outside.
  # Router D is strict: every new destination gets a port of its own, drawn at random.
  masq=masquerade
  [ $r = d ] && masq="masquerade random,fully-random"
  ns r$r nft -f - <<NFT
table ip home {
  chain pre { type nat hook prerouting priority dstnat; }
  chain outward { type nat hook postrouting priority srcnat; oifname "wan" $masq; }
  chain through { type filter hook forward priority filter; policy drop; iifname "lan" accept; ct state established,related accept; }
  chain inward { type filter hook input priority filter; policy drop; iifname != "wan" accept; ct state established,related accept; }
}
NFT
  i=$((i + 1))
done

export FRAGFIELD_TEST_INPUTS=1 SDL_AUDIODRIVER=dummy
for m in a b c d e late watch; do
  mkdir -p "$dir/$m/replays" "$dir/$m/maps"
  cp "$run/fragfield" "$dir/$m/"
done
cp "$run/maps/foundry.kvm" "$dir/a/maps/"
cp "$run/maps/foundry.kvm" "$dir/d/maps/"
meet=198.51.100.1:28471
ip netns exec ${p}pub timeout 90 "$run/fragfield-meet" --port 28471 2> "$dir/meet.err" &
pids="$pids $!"
for _ in $(seq 1 100); do grep -q "meeting on port" "$dir/meet.err" && break; sleep 0.1; done

(cd "$dir/a" && exec ip netns exec ${p}ha timeout 80 ./fragfield --headless --realtime --host 0 --map foundry --bots 1 \
  --frames 200 --name Hoster --meet $meet --port-map off --sim-log "$dir/log.a" > "$dir/host.out" 2>&1) &
host=$!
pids="$pids $host"
listed=$(listed_at "$dir/host.out")
port=$(sed -n 's/^hosting on port \([0-9]*\)$/\1/p' "$dir/host.out")
[ "$listed" = "198.51.100.2:$port" ] || fail "the host is listed at its router's address, not \"$listed\""
ns hb "$dir/b/fragfield" --list-games $meet > "$dir/list" 2>/dev/null || fail "the list is there from home B"
grep -q "^198.51.100.2:$port	open	Fragfield	Hoster	" "$dir/list" || fail "home B sees the host's match: $(cat "$dir/list")"

# Alone, the player's connection is stopped at the host's router.
(cd "$dir/b" && ns hb timeout -k 1 4 ./fragfield --headless --realtime --join "$listed" --name Alone --meet "" \
  --frames 200 > "$dir/alone.out" 2>&1) && fail "a machine got through a closed router"
grep -q "joined the match" "$dir/host.out" && fail "the host seated a machine its router keeps out"

# Introduced by the meeting server, both routers open and the match plays.
(cd "$dir/b" && exec ip netns exec ${p}hb timeout 80 ./fragfield --headless --realtime --join "$listed" --name Guest \
  --meet $meet --frames 200 --sim-log "$dir/log.b" > "$dir/guest.out" 2>&1) &
guest=$!
wait "$host" || fail "the host's match failed"
wait "$guest" || fail "the guest's match failed"
grep -q "^introduced by the meeting server, seen at 198.51.100.3:" "$dir/guest.out" || fail "the guest learns its router's address"
cmp "$dir/log.a" "$dir/log.b" || fail "the homes confirmed different frames"
[ "$(wc -l < "$dir/log.a")" = 200 ] || fail "the match ended early"
cmp "$dir/a/replays/last.kvr" "$dir/b/replays/last.kvr" || fail "the recordings differ"

# A dedicated host at home A, seating nobody of its own, and two players behind the routers of
# homes B and C, each introduced; they talk, and play in step. A watcher at home F is there
# before the start; the host keeps a seat open, and a player at home E takes it once frames are
# being played, is handed the state through both routers and plays on in step.
(cd "$dir/d" && exec ip netns exec ${p}ha timeout 60 ./fragfield --headless --host 0 --players 0 --machines 4 \
  --open-seats 1 --map foundry --bots 2 --frames 400 --name Server --meet $meet --port-map off --sim-log "$dir/log.s" \
  > "$dir/server.out" 2>&1) &
host=$!
pids="$pids $host"
listed=$(listed_at "$dir/server.out")
[ -n "$listed" ] || fail "the dedicated host is listed"
(cd "$dir/watch" && exec ip netns exec ${p}hf timeout 60 ./fragfield --headless --watch "$listed" --meet $meet \
  --sim-log "$dir/log.sw" > "$dir/watcher.out" 2>&1) &
watcher=$!
pids="$pids $watcher"
for _ in $(seq 1 200); do grep -q "a watcher follows the match" "$dir/server.out" && break; sleep 0.1; done
grep -q "a watcher follows the match" "$dir/server.out" || fail "the watcher from home F is not let in"
rm -rf "$dir/b/replays"/* "$dir/c/replays"/*
guests=""
for m in b c; do
  (cd "$dir/$m" && exec env FRAGFIELD_TEST_CHAT="60:hello from home $m" ip netns exec ${p}h$m timeout 60 ./fragfield \
    --headless --realtime --join "$listed" --name "Home$m" --meet $meet --frames 400 --sim-log "$dir/log.s$m" \
    > "$dir/home$m.out" 2>&1) &
  guests="$guests $!"
done
# Under way: the host shows the lines both players send at their frame 60 (a busy machine may
# take long to get there).
for _ in $(seq 1 400); do [ "$(grep -c "^chat: Home[bc]: hello" "$dir/server.out")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c "^chat: Home[bc]: hello" "$dir/server.out")" -ge 2 ] || fail "the dedicated host's match did not get under way"
(cd "$dir/late" && exec ip netns exec ${p}he timeout 60 ./fragfield --headless --realtime --join "$listed" --name Latecomer \
  --meet $meet --frames 400 --sim-log "$dir/log.sl" > "$dir/latecomer.out" 2>&1) &
late=$!
pids="$pids $late"
wait "$host" || fail "the dedicated host's match failed"
for g in $guests; do wait "$g" || fail "a player's match behind a router failed"; done
wait "$late" || fail "the latecomer's match failed"
wait "$watcher" || fail "the watcher's match failed"
[ "$(wc -l < "$dir/log.s")" = 400 ] || fail "the dedicated host's match ended early"
for m in b c; do
  cmp "$dir/log.s" "$dir/log.s$m" || fail "home $m is out of step with the dedicated host"
  cmp "$dir/d/replays/last.kvr" "$dir/$m/replays/last.kvr" || fail "home $m's recording differs"
  for line in "Homeb: hello from home b" "Homec: hello from home c"; do
    grep -qx "chat: $line" "$dir/home$m.out" || fail "home $m did not hear \"$line\""
  done
done
grep -q "^introduced by the meeting server, seen at 198.51.100.7:" "$dir/watcher.out" || fail "the watcher learns its router's address"
grep -q "^introduced by the meeting server, seen at 198.51.100.6:" "$dir/latecomer.out" || fail "the latecomer learns its router's address"
cmp "$dir/log.s" "$dir/log.sw" || fail "the watcher at home F confirmed other frames"
cmp "$dir/d/replays/last.kvr" "$dir/watch/replays/last.kvr" || fail "the watcher's recording differs"
grep -q "Latecomer joined the match" "$dir/server.out" || fail "the latecomer from home E was not seated"
# It plays on from the state it is handed: fewer frames of its own, the last ones the host's.
[ "$(wc -l < "$dir/log.sl")" -lt 370 ] || fail "the latecomer was not handed the state"
[ "$(tail -n 50 "$dir/log.s")" = "$(tail -n 50 "$dir/log.sl")" ] || fail "the latecomer ends out of step"
! grep -q "out of step" "$dir/latecomer.out" || fail "the latecomer fell out of step"
cmp "$dir/d/replays/last.kvr" "$dir/late/replays/last.kvr" || fail "the latecomer's recording differs"

# A host in home A listed by meeting server MEET, as NAME, its log LOG and its words OUT:
# sets $host and $listed (the address it is listed at).
host_in_a() {
  (cd "$dir/e" && exec ip netns exec ${p}ha timeout 60 ./fragfield --headless --realtime --host 0 --map foundry --bots 1 \
    --frames 200 --name "$1" --meet "$2" --port-map off --sim-log "$3" > "$4" 2>&1) &
  host=$!
  pids="$pids $host"
  listed=$(listed_at "$4")
}

# Home D's strict router: introduced by a meeting server without a relay, the player still
# cannot get in, as the host's openings go to a port its router never gave the host.
cp "$run/maps/foundry.kvm" "$dir/e/maps/"
host_in_a Behind "$meet" "$dir/log.e" "$dir/behind.out"
[ -n "$listed" ] || fail "the host for home D is listed"
(cd "$dir/b" && ns hd timeout -k 1 20 ./fragfield --headless --realtime --join "$listed" --name Strict --meet $meet \
  --frames 200 > "$dir/strict.out" 2>&1) && fail "a machine behind a strict router got through by hole punching alone"
grep -q "joined the match" "$dir/behind.out" && fail "the host seated a machine the strict router keeps out"

# The relay: coturn in the public network, sharing a secret with a second meeting server that
# hands out its credentials. The player behind the strict router is introduced in vain, then
# relays, and the host answers its address on the relay.
secret=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
cat > "$dir/turnserver.conf" <<CONF
listening-ip=198.51.100.1
relay-ip=198.51.100.1
listening-port=3478
min-port=49152
max-port=65535
use-auth-secret
static-auth-secret=$secret
realm=fragfield.test
no-tls
no-dtls
no-tcp
no-tcp-relay
no-cli
no-multicast-peers
userdb=$dir/turndb
pidfile=$dir/turnserver.pid
log-file=stdout
simple-log
CONF
printf 'relay=198.51.100.1:3478\nrelay_secret=%s\nrelay_lifetime=600\n' "$secret" > "$dir/meet-relay.conf"
ip netns exec ${p}pub timeout 80 "$turnserver" -c "$dir/turnserver.conf" > "$dir/turnserver.log" 2>&1 &
pids="$pids $!"
ip netns exec ${p}pub timeout 80 "$run/fragfield-meet" --config "$dir/meet-relay.conf" --port 28472 2> "$dir/meet-relay.err" &
pids="$pids $!"
for _ in $(seq 1 100); do grep -q "meeting on port" "$dir/meet-relay.err" && break; sleep 0.1; done
for _ in $(seq 1 100); do ns pub ss -uln 2>/dev/null | grep -q "198.51.100.1:3478" && break; sleep 0.1; done
relaymeet=198.51.100.1:28472
kill "$host" 2>/dev/null || true  # the host nobody reached waits in vain
wait "$host" 2>/dev/null || true
rm -rf "$dir/e/replays"/* "$dir/b/replays"/*
host_in_a Relayer "$relaymeet" "$dir/log.r" "$dir/relayhost.out"
[ -n "$listed" ] || fail "the host is listed by the meeting server with the relay"
(cd "$dir/b" && exec ip netns exec ${p}hd timeout 60 ./fragfield --headless --realtime --join "$listed" --name Relayed \
  --meet $relaymeet --frames 200 --sim-log "$dir/log.rd" > "$dir/relayed.out" 2>&1) &
guest=$!
wait "$host" || fail "the relayed host's match failed"
wait "$guest" || fail "the relayed player's match failed"
grep -qx "connected through the meeting server's relay" "$dir/relayed.out" || fail "the player says it is connected by the relay"
grep -qx "connected through the meeting server's relay" "$dir/relayhost.out" || fail "the host says its player comes by the relay"
cmp "$dir/log.r" "$dir/log.rd" || fail "the relayed match is out of step"
[ "$(wc -l < "$dir/log.r")" = 200 ] || fail "the relayed match ended early"
cmp "$dir/e/replays/last.kvr" "$dir/b/replays/last.kvr" || fail "the relayed match's recordings differ"
! grep -rqF "$secret" "$dir"/*.out "$dir"/*.err "$dir/turnserver.log" || fail "the relay's secret shows in a log"

# Router A forwards a port its host asks for by NAT-PMP: a joiner gets through without being
# introduced.
cp "$run/maps/foundry.kvm" "$dir/c/maps/"
ip netns exec ${p}ra timeout 60 "$run/../tests/natpmp_router" 192.0.2.1 198.51.100.2 --for 60 > "$dir/natpmp.out" 2>&1 &
pids="$pids $!"
for _ in $(seq 1 50); do grep -q "natpmp on" "$dir/natpmp.out" && break; sleep 0.1; done
(cd "$dir/c" && exec ip netns exec ${p}ha timeout 60 ./fragfield --headless --realtime --host 0 --map foundry --frames 100 \
  --name Mapped --meet $meet --sim-log "$dir/log.c" > "$dir/mapped.out" 2>&1) &
host=$!
pids="$pids $host"
for _ in $(seq 1 100); do grep -q "the router forwards" "$dir/mapped.out" && break; sleep 0.1; done
port=$(sed -n 's/^hosting on port \([0-9]*\)$/\1/p' "$dir/mapped.out")
grep -q "^the router forwards 198.51.100.2:$port (NAT-PMP) to this host$" "$dir/mapped.out" || fail "the host's router forwards its port"
rm -rf "$dir/b/replays"/*
(cd "$dir/b" && exec ip netns exec ${p}hb timeout 60 ./fragfield --headless --realtime --join "198.51.100.2:$port" --name Direct \
  --meet "" --frames 100 --sim-log "$dir/log.d" > "$dir/direct.out" 2>&1) &
guest=$!
wait "$host" || fail "the mapped host's match failed"
wait "$guest" || fail "the direct guest's match failed"
cmp "$dir/log.c" "$dir/log.d" || fail "the mapped match is out of step"
cmp "$dir/c/replays/last.kvr" "$dir/b/replays/last.kvr" || fail "the mapped match's recordings differ"
echo "homes behind routers: listed at the router, shut alone, through by hole punching, a dedicated host with two homes and their chat, a watcher and a latecomer from two more, a strict router through the relay, through a mapped port, in step"
