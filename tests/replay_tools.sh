#!/bin/sh
# A recorded match watched from a later frame (--at) and exported (render): both must give what
# straight playback gives, picture for picture; a headless match is archived only with --keep.
# usage: replay_tools.sh RUN_DIR
set -e
RUN=$1
T=$(mktemp -d /tmp/fragfield-tools.XXXX)
trap 'rm -rf "$T"' EXIT
# The game works beside its program: a copy of it, so its archive and last.kvr stay ours.
cp "$RUN/fragfield" "$RUN/fragfield-replay" "$T/"
[ -f "$RUN/kvsetup.ini" ] && cp "$RUN/kvsetup.ini" "$T/"
cp -r "$RUN/maps" "$T/maps"  # a link would take the game's "maps/.." out of here
ln -s "$RUN/sound" "$T/sound"
mkdir "$T/replays"
cd "$T"
fail() { echo "FAIL: $*"; exit 1; }

./fragfield --headless --map foundry --mode ctf --bots 5 --frames 600 --keep
./fragfield --headless --map foundry --bots 2 --frames 50
[ "$(ls replays/*_foundry_ctf.kvr | wc -l)" = 1 ] || fail "the --keep match is archived once"
[ "$(ls replays/*.kvr | wc -l)" = 2 ] || fail "a headless match without --keep is not archived"
cp "$(ls replays/*_foundry_ctf.kvr)" replays/match.kvr

./fragfield --headless --replay match --frames 500 --sim-log straight.log --screenshot straight.png
./fragfield --headless --replay match --at 300 --frames 200 --sim-log at.log --screenshot at.png
[ "$(tail -1 straight.log)" = "$(tail -1 at.log)" ] || fail "--at 300 --frames 200 ends where --frames 500 does"
[ "$(head -1 at.log | cut -d' ' -f1)" = 300 ] || fail "--at starts at frame 300"
cmp -s straight.png at.png || fail "--at shows the picture of straight playback"

./fragfield --headless --replay match --frames 1 --screenshot first.png
./fragfield-replay render match --out pictures --to 500 --every 499 >/dev/null
[ "$(ls pictures | wc -l)" = 2 ] || fail "render writes frames 1 and 500"
cmp -s first.png pictures/frame-000001.png || fail "render's first frame is the screenshot of frame 1"
cmp -s straight.png pictures/frame-000500.png || fail "render's last frame is the screenshot of frame 500"
./fragfield-replay render match --out bad --from 700 >/dev/null 2>&1 && fail "a range past the end is refused"

./fragfield-replay info match > info.txt
grep -q "^length 0:18$" info.txt || fail "info gives the length in time"
[ "$(grep -c "^  slot .*: -\{0,1\}[0-9]*$" info.txt)" = 6 ] || fail "info gives every fighter's frags"

# Without ffmpeg the video is refused plainly; with one, it gets every picture and the sound.
PATH=/nonexistent ./fragfield-replay render match --video v.mp4 2> noffmpeg.txt && fail "no ffmpeg, no video"
grep -q "ffmpeg is not installed" noffmpeg.txt || fail "the missing ffmpeg is named"
mkdir bin
cat > bin/ffmpeg <<'STUB'
#!/bin/sh
for a; do last=$a; done
case " $* " in *" -i - "*) echo "pictures $(wc -c)" >> "$FFLOG" ;; *) echo "mux $*" >> "$FFLOG" ;; esac
: > "$last"
STUB
chmod +x bin/ffmpeg
FFLOG=$T/ff.log PATH=$T/bin:$PATH ./fragfield-replay render match --video v.mp4 --from 11 --to 20 >/dev/null
[ -f v.mp4 ] || fail "the video is written"
grep -q "^pictures $((10 * 640 * 480 * 3))$" ff.log || fail "ffmpeg gets ten 640x480 pictures"
grep -q "^mux .*sound.wav.* v.mp4$\|^mux .*sound.wav.*/v.mp4$" ff.log || fail "the sound is put with the pictures"
# Every number of the command line is checked: nothing half read, nothing too large, nothing
# past the replay's end; each is refused plainly, with the code of a bad command line.
for args in "--frames" "--frames ''" "--frames 12x" "--frames -1" "--frames 99999999999999999999" "--frames ' 5'" \
            "--at 0 --replay match" "--at 2000000000 --replay match" "--at 700 --replay match" "--bots 1e" \
            "--frag-limit ''" "--time-limit 1000001" "--skill 6" "--map foundry --bots 3 --frames 3000000000"; do
  rc=0
  eval ./fragfield --headless $args > refused.txt 2>&1 || rc=$?
  [ $rc = 2 ] || fail "\"$args\" is refused (exit $rc)"
  grep -q "^fragfield: " refused.txt || fail "\"$args\" says why"
done
./fragfield --headless --replay match --at 599 --frames 1 || fail "--at the last frame plays"

# A map and a replay of the player's own folder, named by their paths.
mkdir -p own
cp maps/foundry.kvm own/mine.kvm
cp replays/match.kvr own/kept.kvr
./fragfield --headless --map own/mine.kvm --bots 1 --frames 20 || fail "--map takes a path"
./fragfield --headless --replay own/kept.kvr --frames 500 --sim-log own.log || fail "--replay takes a path"
[ "$(tail -1 own.log)" = "$(tail -1 straight.log)" ] || fail "a replay from its path plays the same match"
./fragfield --headless --replay own/none.kvr --frames 1 2>/dev/null && fail "a path to nothing is refused"
echo "replay tools: ok"
