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

# scratch: a folder of the test's own in $dir and the programs it starts in $pids (each added
# as it starts), both gone when the test ends; whatever else must go on the way out goes in
# $on_exit. A program that outlives its stop signal by 10 s is ended hard and named, so the
# test neither waits on it nor hides it. fail TEXT prints TEXT and every .out and .err file.
scratch() {
  dir=$(mktemp -d)
  pids=""
  on_exit=""
  trap scratch_end EXIT
}
scratch_end() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  local alive=""
  for _ in $(seq 1 100); do
    alive=""
    for pid in $pids; do kill -0 "$pid" 2>/dev/null && alive="$alive $pid"; done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  for pid in $alive; do
    echo "still running 10 s after its stop signal: $(tr '\0' ' ' < /proc/$pid/cmdline)" >&2
    kill -9 $(cat /proc/$pid/task/*/children 2>/dev/null) "$pid" 2>/dev/null
  done
  wait 2>/dev/null || true
  $on_exit
  rm -rf "$dir"
}
fail() {
  echo "FAIL: $*"
  for f in "$dir"/*.out "$dir"/*.err; do [ -f "$f" ] && { echo "== $f"; cat "$f"; }; done
  exit 1
}
