#!/bin/sh
# Every program answers --help on standard output and --version with exit 0, and exits 1 on a
# failure and 2 on a usage error.
# usage: tool_exit_codes.sh RUN_DIR
RUN=$1
T=$(mktemp -d /tmp/fragfield-codes.XXXXXX)
trap 'rm -rf "$T"' EXIT
bad=0
expect() {
  want=$1; shift
  "$@" > "$T/out" 2> "$T/err"
  got=$?
  [ "$got" = "$want" ] || { echo "FAIL: $* exits $got, not $want: $(cat "$T/err")"; bad=1; }
}
for p in fragfield fragfield-map fragfield-replay fragfield-sound fragfield-arena fragfield-meet; do
  expect 0 "$RUN/$p" --help
  grep -qi "usage" "$T/out" || { echo "FAIL: $p --help prints its usage on standard output"; bad=1; }
  [ -s "$T/err" ] && { echo "FAIL: $p --help writes to standard error"; bad=1; }
  expect 0 "$RUN/$p" --version
  grep -q "^$p .*[0-9]\.[0-9]\|^Fragfield [0-9]" "$T/out" || { echo "FAIL: $p --version: $(cat "$T/out")"; bad=1; }
  expect 2 "$RUN/$p" --no-such-option
done
echo "not a map" > "$T/bad.txt"
# The meeting server's configuration: a missing file fails, a setting it lacks or a bad value is
# a usage error, said before it listens.
expect 1 "$RUN/fragfield-meet" --config "$T/missing.conf"
printf 'colour=red\n' > "$T/unknown.conf"
expect 2 "$RUN/fragfield-meet" --config "$T/unknown.conf"
printf 'port=70000\n' > "$T/range.conf"
expect 2 "$RUN/fragfield-meet" --config "$T/range.conf"
printf 'per_address\n' > "$T/noequals.conf"
expect 2 "$RUN/fragfield-meet" --config "$T/noequals.conf"
expect 2 "$RUN/fragfield-meet" --port
# name; want; command
expect 2 "$RUN/fragfield-map"
expect 2 "$RUN/fragfield-map" compile only-one-argument
expect 1 "$RUN/fragfield-map" compile "$T/missing.txt" "$T/out.kvm"
expect 1 "$RUN/fragfield-map" compile "$T/bad.txt" "$T/out.kvm"
expect 1 "$RUN/fragfield-map" decompile "$T/missing.kvm"
expect 0 "$RUN/fragfield-map" decompile "$RUN/maps/foundry.kvm"
expect 2 "$RUN/fragfield-sound"
expect 2 "$RUN/fragfield-sound" synth
expect 1 "$RUN/fragfield-sound" unpack "$T/missing.snd" "$T/w"
expect 1 "$RUN/fragfield-sound" synth "$T/no/such/folder/out.snd"
expect 2 "$RUN/fragfield-replay"
expect 2 "$RUN/fragfield-replay" verify
expect 2 "$RUN/fragfield-replay" render "$RUN/replays/demo.kvr" --out "$T/p" --from nine
expect 2 "$RUN/fragfield-replay" render "$RUN/replays/demo.kvr" --frobnicate 1
expect 1 "$RUN/fragfield-replay" verify "$T/no-such-replay"
expect 1 "$RUN/fragfield-replay" info "$T/bad.txt"
expect 0 "$RUN/fragfield-replay" verify "$RUN/replays/demo.kvr"
expect 2 "$RUN/fragfield" --frames many
[ $bad = 0 ] && echo "exit codes: ok"
exit $bad
