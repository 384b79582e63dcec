#!/bin/sh
# A long headless match: ten fighters (nine computer players of level 5) for FRAMES ticks, its
# peak memory sampled five times a second, then its recording played back and verified.
#   tools/soak.sh FRAMES [RUN_DIR]     (RUN_DIR defaults to build/run)
set -e
frames=${1:?usage: tools/soak.sh FRAMES [RUN_DIR]}
scratch_from=${2:-$(dirname "$0")/../build/run}
. "$(dirname "$0")/scratch_run.sh"
start=$(date +%s)
SDL_AUDIODRIVER=dummy ./fragfield --headless --map foundry --mode dm --bots 9 --skill 5 --frames "$frames" >game.log 2>&1 &
game=$!
peak=0
samples=""
while kill -0 $game 2>/dev/null; do
  # The high-water mark the kernel keeps, so a peak between two samples is seen too.
  rss=$(awk '/^VmHWM/ {print $2}' /proc/$game/status 2>/dev/null || echo 0)
  [ -n "$rss" ] && [ "$rss" -gt "$peak" ] && peak=$rss
  samples="$samples ${rss:-0}"
  sleep 0.2
done
rc=0
wait $game || rc=$?
[ $rc -eq 0 ] || { cat game.log; echo "soak: the game ended with $rc"; exit 1; }
echo "soak: $frames frames in $(( $(date +%s) - start )) s, peak memory $((peak / 1024)) MB"
echo "soak: memory samples (kB):$(echo $samples | tr ' ' '\n' | awk 'NR == 1 || NR % 150 == 0' | tr '\n' ' ')"
./fragfield-replay verify replays/last.kvr
