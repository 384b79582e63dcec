#!/bin/bash
# A host at home behind a router that runs Debian's miniupnpd: listed by a meeting server, the
# host asks the router by UPnP IGD (NAT-PMP is off on this router) to forward its port, says so,
# and a player outside, never introduced, comes in through the forwarded port and plays the match
# in step with the same recording. The router's outside address is of no reserved block, as
# miniupnpd forwards nothing for one; it lives only in the namespaces this test makes, so no
# datagram reaches anybody. Without root, nftables, namespaces or miniupnpd the test says so
# and is skipped (exit 77).
#   upnp_match.sh RUN_DIR
set -e
run=$1
p=fu$$
. "$(dirname "$0")/net_namespaces.sh"
. "$(dirname "$0")/net_port.sh"
miniupnpd=$(command -v miniupnpd || echo /usr/sbin/miniupnpd)
if ! ns_probe; then
  echo "skipped: the router needs root, nftables (Debian's nftables), bridges, veth and network namespaces"
  exit 77
fi
if [ ! -x "$miniupnpd" ]; then
  echo "skipped: the router's UPnP needs Debian's miniupnpd (./setup.sh test installs it)"
  exit 77
fi
scratch
on_exit=ns_drop

# The internet: one network with the meeting server and the player; the router's outside on it.
outside=100.1.0
ns_make pub ra ha
ip -n ${p}pub link add br0 type bridge
ip -n ${p}pub addr add $outside.1/24 dev br0
ip -n ${p}pub link set br0 up
ip -n ${p}ra link add wan type veth peer name upa netns ${p}pub
ip -n ${p}pub link set upa master br0 up
ip -n ${p}ra link add lan type veth peer name eth0 netns ${p}ha
ip -n ${p}ra addr add $outside.2/24 dev wan
ip -n ${p}ra addr add 192.168.7.1/24 dev lan
ip -n ${p}ha addr add 192.168.7.2/24 dev eth0
ip -n ${p}ra link set wan up
ip -n ${p}ra link set lan up
ip -n ${p}ha link set eth0 up
ip -n ${p}ha route add default via 192.168.7.1
ns ra sysctl -qw net.ipv4.ip_forward=1
# A home router: the home's datagrams leave with its address, only answers come in, and what
# miniupnpd forwards (its own chains, where it adds and removes its rules) besides.
ns ra nft -f - <<NFT
table inet filter {
  chain forward { type filter hook forward priority 0; policy drop; iifname "lan" accept; ct state established,related accept; jump miniupnpd; }
  chain miniupnpd { }
  chain input { type filter hook input priority 0; policy drop; iifname != "wan" accept; ct state established,related accept; }
  chain prerouting { type nat hook prerouting priority -100; policy accept; jump prerouting_miniupnpd; }
  chain postrouting { type nat hook postrouting priority 100; policy accept; oifname "wan" masquerade; jump postrouting_miniupnpd; }
  chain prerouting_miniupnpd { }
  chain postrouting_miniupnpd { }
}
NFT
cat > "$dir/miniupnpd.conf" <<CONF
ext_ifname=wan
listening_ip=lan
port=0
enable_natpmp=no
enable_upnp=yes
secure_mode=yes
system_uptime=yes
lease_file=$dir/upnp.leases
uuid=3f7a6c4e-6e1b-4c2f-9a51-0d2b5e8f4a17
upnp_table_name=filter
upnp_nat_table_name=filter
upnp_forward_chain=miniupnpd
upnp_nat_chain=prerouting_miniupnpd
upnp_nat_postrouting_chain=postrouting_miniupnpd
allow 1024-65535 192.168.7.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
ip netns exec ${p}ra timeout 90 "$miniupnpd" -f "$dir/miniupnpd.conf" -d -P "$dir/miniupnpd.pid" > "$dir/router.out" 2>&1 &
pids="$pids $!"
for _ in $(seq 1 100); do grep -q "HTTP listening on port" "$dir/router.out" && break; sleep 0.1; done
grep -q "HTTP listening on port" "$dir/router.out" || fail "miniupnpd did not start on the router"

export FRAGFIELD_TEST_INPUTS=1 SDL_AUDIODRIVER=dummy
for m in host guest; do
  mkdir -p "$dir/$m/replays" "$dir/$m/maps"
  cp "$run/fragfield" "$dir/$m/"
done
cp "$run/maps/foundry.kvm" "$dir/host/maps/"
meet=$outside.1:28471
ip netns exec ${p}pub timeout 90 "$run/fragfield-meet" --port 28471 2> "$dir/meet.err" &
pids="$pids $!"
for _ in $(seq 1 100); do grep -q "meeting on port" "$dir/meet.err" && break; sleep 0.1; done

(cd "$dir/host" && exec ip netns exec ${p}ha timeout 80 ./fragfield --headless --realtime --host 0 --map foundry --bots 1 \
  --frames 200 --name Mapped --meet $meet --sim-log "$dir/log.host" > "$dir/host.out" 2>&1) &
host=$!
pids="$pids $host"
for _ in $(seq 1 200); do grep -q "the router forwards" "$dir/host.out" && break; sleep 0.1; done
port=$(sed -n 's/^hosting on port \([0-9]*\)$/\1/p' "$dir/host.out")
grep -q "^the router forwards $outside.2:$port (UPnP) to this host$" "$dir/host.out" || fail "the host's router forwards its port by UPnP"
ns ra nft list ruleset | grep -q "dport $port" || fail "miniupnpd holds no rule for the port"
# Straight to the router's address, with no meeting server to introduce it.
(cd "$dir/guest" && exec ip netns exec ${p}pub timeout 80 ./fragfield --headless --realtime --join "$outside.2:$port" \
  --name Outside --meet "" --frames 200 --sim-log "$dir/log.guest" > "$dir/guest.out" 2>&1) &
guest=$!
wait "$host" || fail "the mapped host's match failed"
wait "$guest" || fail "the player outside failed"
cmp "$dir/log.host" "$dir/log.guest" || fail "the match through the mapped port is out of step"
[ "$(wc -l < "$dir/log.host")" = 200 ] || fail "the match ended early"
cmp "$dir/host/replays/last.kvr" "$dir/guest/replays/last.kvr" || fail "the recordings differ"
# The host took its mapping back as it closed.
for _ in $(seq 1 50); do ns ra nft list ruleset | grep -q "dport $port" || break; sleep 0.1; done
ns ra nft list ruleset | grep -q "dport $port" && fail "the mapping outlived the host"
echo "a home router's miniupnpd forwarded the host's port by UPnP; a player outside came through it, in step"
