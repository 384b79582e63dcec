#!/bin/sh
# Works out what the game keeps between runs for its own maps (the pictures, each map's jumps,
# the arena's texture for the usual DeathMatch set-ups) with the game just built, for the package to ship beside the maps: a fresh install
# then starts a match as fast as a second start does.
# usage: ship_results.sh RUN_DIR OUT_DIR
# FRAGFIELD_EMULATOR runs the programs of a cross build (qemu-aarch64).
set -e
run=$1 out=$2
T=$(mktemp -d /tmp/fragfield-ship.XXXXXX)
trap 'rm -rf "$T"' EXIT
# A copy of the game beside its data: the same program (the same build id), its own cache
# folder and replays, so nothing of the run folder is touched.
cp "$run/fragfield" "$T/"
cp -r "$run/maps" "$run/sound" "$T/"
cp "$run/kvsetup.ini" "$T/" 2>/dev/null || true
mkdir -p "$T/replays" "$T/out"
start() { (cd "$T" && SDL_AUDIODRIVER=dummy $FRAGFIELD_EMULATOR ./fragfield --headless --frames 1 "$@" >"$T/log" 2>&1) ||
  { echo "ship_results: fragfield $* failed:" >&2; cat "$T/log" >&2; exit 1; }; }
for m in "$T"/maps/*.kvm; do
  map=$(basename "$m" .kvm)
  # Every game type's grid of a map has the same jumps: DeathMatch's start works them out.
  for bots in 3 9; do start --map "$map" --mode dm --bots "$bots"; done
  mv "$T"/cache/*.kept "$T/out/"
done
rm -rf "$out"
mkdir -p "$out"
mv "$T"/out/*.kept "$out/"
chmod 644 "$out"/*.kept
