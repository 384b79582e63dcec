#!/bin/sh
# SIGTERM, SIGINT and SIGHUP end a headless match cleanly: the process says which signal ended
# it and the recording it closes plays back as it was recorded. A long seek answers them too.
set -e
scratch_from=$1
. "$(dirname "$0")/../tools/scratch_run.sh"
for sig in TERM:15 INT:2 HUP:1; do
  number=${sig#*:}
  sig=${sig%:*}
  rm -f replays/last.kvr
  ./fragfield --headless --map foundry --bots 3 >/dev/null 2>&1 &
  game=$!
  # Once the match has frames its recording is being written beside the last replay.
  n=0
  while ! [ -s replays/last.kvr.$game.part ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n + 1)); done
  sleep 0.2
  kill -$sig $game
  rc=0
  wait $game || rc=$?
  want=$((128 + number))
  [ $rc -eq $want ] || { echo "SIG$sig: exit $rc, not $want"; exit 1; }
  [ ! -e replays/last.kvr.$game.part ] || { echo "SIG$sig: the recording was not put in place"; exit 1; }
  ./fragfield-replay verify replays/last.kvr
done
# A seek to the end of a long replay stops at a signal rather than playing on to its end.
./fragfield --headless --map foundry --bots 3 --frames 60000 >/dev/null 2>&1
cp replays/last.kvr replays/long.kvr
./fragfield --headless --replay long --at 60000 --frames 1 --dump seek.json >/dev/null 2>&1 &
game=$!
# Once the replay is open the seek is under way and the signals are caught, however long a busy
# machine (or a sanitized build) takes to get there; a fixed wait could signal it too early.
n=0
while ! ls -l /proc/$game/fd 2>/dev/null | grep -q 'long\.kvr' && [ $n -lt 600 ]; do sleep 0.02; n=$((n + 1)); done
kill -TERM $game
rc=0
wait $game || rc=$?
[ $rc -eq 143 ] || { echo "a seek ended by SIGTERM exits $rc, not 143"; exit 1; }
frame=$(sed -n 's/^ *"frame": \([0-9]*\).*/\1/p' seek.json | head -1)
[ "$frame" -lt 60000 ] || { echo "the seek played on to frame $frame after SIGTERM"; exit 1; }
echo "stop signals: ok"
