# Sourced by the network tests. port_in FILE: the port of the first line of FILE that says
# "... on port N", once it is written (at most 30 s).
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
