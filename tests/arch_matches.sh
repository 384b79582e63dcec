#!/bin/sh
# Matches recorded on the build machine play back on another processor exactly as there: every
# game type with computer players and the shipped demo, frame by frame (the state hash of every
# frame) and picture for picture (the screen at the end).
# usage: arch_matches.sh NATIVE_RUN_DIR OTHER_RUN_DIR [EMULATOR]
set -e
NATIVE=$1 OTHER=$2 EMU=$3
T=$(mktemp -d /tmp/fragfield-arch.XXXXXX)
trap 'rm -rf "$T"' EXIT
# Two copies beside their programs, so each keeps its own replays.
for side in native other; do
  from=$NATIVE; [ $side = other ] && from=$OTHER
  mkdir -p "$T/$side/replays"
  cp "$from/fragfield" "$from/fragfield-replay" "$T/$side/"
  cp -r "$from/maps" "$from/sound" "$T/$side/"
done
export SDL_AUDIODRIVER=dummy
bad=0
frames=3000
for m in "dm foundry" "team crossroads" "rail towers" "ctf twinbase" "rocket pit" "points altars" "heads glasshouse" "demo -"; do
  set -- $m
  mode=$1 map=$2
  if [ "$mode" = demo ]; then
    cp "$NATIVE/replays/demo.kvr" "$T/native/replays/demo.kvr"
  else
    (cd "$T/native" && ./fragfield --headless --map "$map" --mode "$mode" --bots 5 --seed 11 --frames $frames 2>/dev/null \
      && mv replays/last.kvr "replays/$mode.kvr")
  fi
  cp "$T/native/replays/$mode.kvr" "$T/other/replays/$mode.kvr"
  (cd "$T/native" && ./fragfield --headless --replay "$mode" --frames $frames --sim-log "$T/$mode.native.log" --screenshot "$T/$mode.native.png")
  (cd "$T/other" && $EMU ./fragfield --headless --replay "$mode" --frames $frames --sim-log "$T/$mode.other.log" --screenshot "$T/$mode.other.png")
  if ! (cd "$T/other" && $EMU ./fragfield-replay verify "replays/$mode.kvr" > "$T/$mode.verify"); then
    echo "FAIL: $mode does not verify: $(cat "$T/$mode.verify")"; bad=1
  fi
  if ! cmp -s "$T/$mode.native.log" "$T/$mode.other.log"; then
    echo "FAIL: $mode: the state differs first at frame $(diff "$T/$mode.native.log" "$T/$mode.other.log" | sed -n 's/^> \([0-9]*\) .*/\1/p' | head -1)"; bad=1
  fi
  cmp -s "$T/$mode.native.png" "$T/$mode.other.png" || { echo "FAIL: $mode: the last picture differs"; bad=1; }
  echo "$mode: $(wc -l < "$T/$mode.other.log") frames, $(cat "$T/$mode.verify")"
done
[ $bad = 0 ] && echo "recorded matches: the same on both"
exit $bad
