#!/bin/sh
# Records the demo the front end shows on a fresh install: computer players on one map.
# The game always records to replays/last.kvr, so a developer's own is kept aside meanwhile.
set -e
run=$1
cd "$run"
rm -f replays/demo.kvr
[ -f replays/last.kvr ] && mv replays/last.kvr replays/last.kvr.keep
SDL_AUDIODRIVER=dummy ./fragfield --headless --map foundry --mode dm --bots 7 --skill 4 --frames 3300 >/dev/null 2>&1 || true
[ -f replays/last.kvr ] && mv replays/last.kvr replays/demo.kvr
[ -f replays/last.kvr.keep ] && mv replays/last.kvr.keep replays/last.kvr
[ -f replays/demo.kvr ]
