#!/bin/sh
# fragfield-arena plays its matches in folders of its own and prints its table: a short
# tournament on one map must finish every match, write its CSV and leave the player's
# last replay alone.
# usage: arena_tool.sh RUN_DIR
set -e
RUN=$1
T=$(mktemp -d /tmp/fragfield-arena-test.XXXX)
trap 'rm -rf "$T"' EXIT
before=$(ls -l "$RUN/replays" 2>/dev/null | md5sum)
"$RUN/fragfield-arena" --maps pit --levels 1,5 --count 2 --frames 600 --jobs 2 --csv "$T/out.csv" > "$T/table.txt"
grep -q "5 beats 1" "$T/table.txt" || { echo "FAIL: no duel row"; cat "$T/table.txt"; exit 1; }
head -1 "$T/out.csv" | grep -q "^kind,map,figure,value$" || { echo "FAIL: CSV header"; exit 1; }
grep -q "^ffa,pit,level 5 frags/min," "$T/out.csv" || { echo "FAIL: no free-for-all row"; exit 1; }
[ "$(ls -l "$RUN/replays" 2>/dev/null | md5sum)" = "$before" ] || { echo "FAIL: the run folder's replays changed"; exit 1; }
"$RUN/fragfield-arena" --count 0 >/dev/null 2>&1 && { echo "FAIL: --count 0 accepted"; exit 1; }
exit 0
