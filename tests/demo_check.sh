#!/bin/sh
# The demo is the same every time it is recorded, so two builds of one commit ship the same
# bytes: a second recording in a scratch copy of the run folder equals the build's.
# usage: demo_check.sh RUN_DIR SOURCE_DIR
set -e
RUN=$1 SRC=$2
T=$(mktemp -d /tmp/fragfield-demo.XXXXXX)
trap 'rm -rf "$T"' EXIT
cp "$RUN/fragfield" "$RUN/fragfield-replay" "$T/"
cp -r "$RUN/maps" "$RUN/sound" "$T/"
mkdir "$T/replays"
sh "$SRC/tools/make_demo.sh" "$T"
cmp "$T/replays/demo.kvr" "$RUN/replays/demo.kvr" || { echo "FAIL: a second recording of the demo differs"; exit 1; }
echo "demo: the same"
