#!/bin/sh
# Records the demo the front end shows on a fresh install: computer players on one map, from a
# fixed seed so that every build records the same demo.
# The game always records to replays/last.kvr, so a developer's own is kept aside meanwhile.
# FRAGFIELD_EMULATOR runs the programs of a cross build (qemu-aarch64).
# Fails when the game fails or its recording does not play back as it was recorded.
set -e
run=$1
cd "$run"
rm -f replays/demo.kvr
[ -f replays/last.kvr ] && mv replays/last.kvr replays/last.kvr.keep
restore() { [ -f replays/last.kvr.keep ] && mv replays/last.kvr.keep replays/last.kvr; return 0; }
trap restore EXIT
rm -f replays/last.kvr
if ! SDL_AUDIODRIVER=dummy $FRAGFIELD_EMULATOR ./fragfield --headless --map foundry --mode dm --bots 7 --skill 4 --seed 1 --frames 3300 >demo.log 2>&1; then
  echo "make_demo: recording the demo failed:" >&2
  cat demo.log >&2
  rm -f replays/last.kvr demo.log
  exit 1
fi
rm -f demo.log
mv replays/last.kvr replays/demo.kvr
if ! $FRAGFIELD_EMULATOR ./fragfield-replay verify replays/demo.kvr >/dev/null; then
  echo "make_demo: the recorded demo does not play back as it was recorded" >&2
  rm -f replays/demo.kvr
  exit 1
fi
