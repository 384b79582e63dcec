#!/bin/sh
# Two headless games, one hosting and one joining over the loopback, must simulate the same
# frames with the same state hash.
set -e
run=$1
dir=$(mktemp -d)
port=$((20000 + $$ % 20000))
cd "$run"
./fragfield --headless --host $port --map foundry --mode dm --frames 4000 --sim-log "$dir/host" &
host=$!
./fragfield --headless --join 127.0.0.1:$port --name Guest --frames 4000 --sim-log "$dir/client"
wait $host
sort -k1,1 "$dir/host" > "$dir/h"
sort -k1,1 "$dir/client" > "$dir/c"
common=$(join -j1 "$dir/h" "$dir/c" | wc -l)
differ=$(join -j1 "$dir/h" "$dir/c" | awk '$2 != $3' | wc -l)
rm -rf "$dir"
echo "$common frames in common, $differ differ"
[ "$common" -ge 100 ] && [ "$differ" -eq 0 ]
