#!/bin/sh
# SIGTERM and SIGINT end a headless match cleanly: the process says which signal ended it and
# the recording it closes plays back as it was recorded.
set -e
scratch_from=$1
. "$(dirname "$0")/../tools/scratch_run.sh"
for sig in TERM:15 INT:2; do
  number=${sig#*:}
  sig=${sig%:*}
  rm -f replays/last.kvr
  ./fragfield --headless --map foundry --bots 3 >/dev/null 2>&1 &
  game=$!
  # Once the match has started its recording is in place.
  n=0
  while [ ! -s replays/last.kvr ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n + 1)); done
  sleep 0.2
  kill -$sig $game
  rc=0
  wait $game || rc=$?
  want=$((128 + number))
  [ $rc -eq $want ] || { echo "SIG$sig: exit $rc, not $want"; exit 1; }
  ./fragfield-replay verify replays/last.kvr
done
