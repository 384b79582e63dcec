#!/bin/sh
# The game as an install gives it: every file in its place, the desktop files valid, a manual
# page for every program, and a read-only install that plays with a HOME of its own: a headless
# match records and archives into the player's folders, the demo plays behind the menu, the
# player's own map is played, and nothing is ever written into the install.
# usage: install_check.sh BUILD_DIR SOURCE_DIR
set -e
BUILD=$1 SRC=$2
T=$(mktemp -d /tmp/fragfield-install.XXXXXX)
trap 'chmod -R u+w "$T"; rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
P=$T/prefix
cmake --install "$BUILD" --prefix "$P" >/dev/null

# The contents.
(cd "$P" && find . -type f | sed 's|^\./||' | sed 's|^\(share/games/fragfield/kept/\).*\.kept$|\1*.kept|' | sort -u) > "$T/files"
sh "$SRC/tests/expected_files.sh" "$SRC" > "$T/expected"
diff "$T/expected" "$T/files" || fail "the install holds exactly the expected files"
for p in "$P"/games/*; do [ -x "$p" ] || fail "$p is a program"; done
for s in 16 22 24 32 48 64 128 256; do
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  size=$(od -An -tu1 -j16 -N8 "$P/share/icons/hicolor/${s}x$s/apps/fragfield.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = "${s}x$s" ] || fail "the ${s}x$s icon is $size"
done
desktop-file-validate "$P/share/applications/fragfield.desktop" || fail "the desktop entry is valid"
appstreamcli validate --no-net "$P/share/metainfo/org.fragfield.Fragfield.metainfo.xml" >/dev/null || fail "the metainfo is valid"
grep -q "^Exec=fragfield$" "$P/share/applications/fragfield.desktop" || fail "the menu starts fragfield"
version=$("$P/games/fragfield" --version | cut -d' ' -f2)
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$P/share/metainfo/org.fragfield.Fragfield.metainfo.xml" || fail "the metainfo names release $version"
for page in "$P"/share/man/man6/*.gz; do
  gzip -dc "$page" | grep -q "^\.TH .*\"Fragfield $version\"" || fail "$page names release $version"
done
gzip -dc "$P/share/doc/fragfield/changelog.gz" | head -1 | grep -q "^fragfield ($version) " || fail "the changelog is of release $version"
# Every option the game takes is in its manual page.
for option in $("$P/games/fragfield" --help | grep -o "^  --[a-z-]*"); do
  gzip -dc "$P/share/man/man6/fragfield.6.gz" | sed 's/\\-/-/g' | grep -q -- "$option" || fail "the manual page tells of $option"
done
if command -v groff >/dev/null; then
  for page in "$P"/share/man/man6/*.gz; do
    warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
fi
# The meeting server's unit runs the installed program with the shipped settings, which it takes.
unit=$P/lib/systemd/system/fragfield-meet.service
grep -q "^ExecStart=/.*/games/fragfield-meet --config /.*/share/games/fragfield/meet.conf$" "$unit" || fail "the unit starts the meeting server"
grep -q "^DynamicUser=yes$" "$unit" || fail "the meeting server runs as a user of its own"
if command -v systemd-analyze >/dev/null; then
  sed "s|^ExecStart=[^ ]*|ExecStart=$P/games/fragfield-meet|" "$unit" > "$T/fragfield-meet.service"
  systemd-analyze verify "$T/fragfield-meet.service" 2>&1 | grep -v "^$" | grep -iv "cannot add dependency\|network-online\|command 'man " && fail "the unit is valid"
fi
# The dedicated host's unit runs the installed game, headless, seating nobody of its own.
unit=$P/lib/systemd/system/fragfield-host.service
grep -q "^ExecStart=/.*/games/fragfield --headless --host --players 0 " "$unit" || fail "the host's unit starts a dedicated host"
if command -v systemd-analyze >/dev/null; then
  sed "s|^ExecStart=[^ ]*|ExecStart=$P/games/fragfield|" "$unit" > "$T/fragfield-host.service"
  systemd-analyze verify "$T/fragfield-host.service" 2>&1 | grep -v "^$" | grep -iv "cannot add dependency\|network-online\|command 'man " && fail "the host's unit is valid"
fi
timeout 2 "$P/games/fragfield-meet" --config "$P/share/games/fragfield/meet.conf" --port 0 2> "$T/meet.err" || true
grep -q "meeting on port [0-9]" "$T/meet.err" || fail "the meeting server starts with the shipped settings: $(cat "$T/meet.err")"

# Read-only, as a package installs it; as root only the listing below shows a write.
chmod -R a-w "$P"
(cd "$P" && find . -exec ls -ld --time-style=+%s.%N {} + | sort) > "$T/before"
H=$T/home
mkdir "$H"
run() { env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$H" SDL_AUDIODRIVER=dummy "$@"; }
R=$H/.local/share/fragfield/replays

run "$P/games/fragfield" --headless --frames 40 --screenshot "$T/menu.png" || fail "the front end runs"
cmp -s "$R/last.kvr" "$P/share/games/fragfield/replays/demo.kvr" || fail "a fresh player is shown the demo behind the menu"
# A fresh install starts as a second start does: the pictures, the jumps and the texture of a
# shipped map's full DeathMatch come from the install, and nothing is worked out to keep.
run "$P/games/fragfield" --headless --map pit --bots 9 --frames 1 || fail "a full match starts"
kept=$(ls "$H/.cache/fragfield" 2>/dev/null)
[ -z "$kept" ] || fail "a fresh install works out nothing the install ships: $kept"
run "$P/games/fragfield" --headless --map foundry --mode ctf --bots 3 --frames 300 --keep 2> "$T/match.err" || fail "a headless match plays: $(cat "$T/match.err")"
[ ! -s "$T/match.err" ] || fail "the match plays without a complaint: $(cat "$T/match.err")"
[ "$(ls "$R"/*_foundry_ctf.kvr | wc -l)" = 1 ] || fail "the match is archived in the player's replays"
for d in "$H/.config/fragfield" "$H/.local/share/fragfield" "$R" "$H/.local/state/fragfield"; do
  [ "$(stat -c %a "$d")" = 700 ] || fail "$d is the player's alone"
done
grep -q "_foundry_ctf.kvr" "$R/archive.txt" || fail "the archive lists it"
run "$P/games/fragfield-replay" verify last >/dev/null || fail "the tool finds and verifies the player's last match"
run "$P/games/fragfield-replay" verify demo >/dev/null || fail "the tool finds the shipped demo"

# The player's own map, listed and played as the shipped ones are.
mkdir -p "$H/.local/share/fragfield/maps"
run "$P/games/fragfield-map" compile "$SRC/data/maps/pit.txt" "$H/.local/share/fragfield/maps/mypit.kvm"
run "$P/games/fragfield" --headless --map mypit --bots 2 --frames 50 || fail "the player's own map plays"

# The XDG folders the player names are taken.
XDG_DATA_HOME=$T/data XDG_CONFIG_HOME=$T/config XDG_STATE_HOME=$T/state HOME="$H" SDL_AUDIODRIVER=dummy \
  "$P/games/fragfield" --headless --map foundry --frames 20 || fail "a match plays with XDG folders given"
[ -f "$T/data/fragfield/replays/last.kvr" ] || fail "XDG_DATA_HOME holds the replays"
[ -d "$T/config/fragfield" ] && [ -d "$T/state/fragfield" ] || fail "the config and state folders are made"

(cd "$P" && find . -exec ls -ld --time-style=+%s.%N {} + | sort) > "$T/after"
diff "$T/before" "$T/after" >/dev/null || fail "nothing is written into the install"
echo "install: ok"
