# Pieces of the tests that build networks of their own in network namespaces: sourced, with $p
# set to a prefix of the test's own (so tests side by side never share a namespace).
#   ns_probe           true where root may make namespaces, bridges, veth pairs and nftables NAT
#   ns NAME CMD...     runs CMD in namespace $p$NAME
#   ns_make NAMES...   makes each namespace with its loopback up (ns_drop takes them away)
ns_probe() {
  [ "$(id -u)" = 0 ] && command -v nft >/dev/null && command -v ip >/dev/null || return 1
  ip netns add ${p}probe 2>/dev/null || return 1
  ip -n ${p}probe link add ${p}pb type bridge 2>/dev/null &&
    ip -n ${p}probe link add ${p}va type veth peer name ${p}vb 2>/dev/null &&
    ip netns exec ${p}probe nft add table ip ${p}t 2>/dev/null &&
    ip netns exec ${p}probe nft add chain ip ${p}t post '{ type nat hook postrouting priority 100 ; }' 2>/dev/null
  local ok=$?
  ip netns del ${p}probe 2>/dev/null
  return $ok
}
ns() {
  local n=$1
  shift
  ip netns exec $p$n "$@"
}
ns_made=""
ns_make() {
  for n in "$@"; do
    ip netns add $p$n
    ns_made="$ns_made $n"
    ip -n $p$n link set lo up
  done
}
ns_drop() { for n in $ns_made; do ip netns del $p$n 2>/dev/null || true; done; }
