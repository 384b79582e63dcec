#!/bin/bash
# Headless games over the loopback, each in a folder of its own (a joiner has no map, or one
# that differs from the host's), every player's presses changing every few frames so that the
# guesses of the others go wrong and are rolled back all match long: every machine must confirm
# the same frames with the same state hash and write the same recording, which verifies.
#   net_match.sh RUN_DIR MACHINES BOTS [plain|proxy|far|outofstep|slowoutofstep|rejoin|outage|longoutage|hostcrash|otherbuild|leave|dedicated|chat|watch|late]
#   proxy: the joiners reach the host through a UDP link of 100 +- 30 ms each way that loses 3 %
#     of the datagrams and doubles 1 %, in real time (--net-stats keeps each machine's rate and
#     stands for a look; timings are measured, not asserted);
#   far: every joiner 300 +- 30 ms each way from the host, so two joiners, which hear each other
#     through it, are far past the window (even on a machine too busy for the full rate): they
#     raise their own input delay, and all stay in step;
#   outofstep: the second machine falls out of step at frames 100 and 160, and is repaired
#     twice, once each (a hash sent before a repair must not call for another);
#   slowoutofstep: the same through the slow, lossy link, where the machines hear each other's
#     hashes of different frames: both still dump the same frame, the one they disagree on;
#   rejoin: the second machine is killed mid-match and started again; it takes its seat back;
#   outage: the link breaks both ways for 6 s mid-match, then the match plays on in step;
#   longoutage: the same for 30 s, half the minute a link is waited for;
#   hostcrash: the host is killed mid-match: every joiner waits its minute for it, then ends with
#     exit code 3 and says the match was lost, and its recording so far verifies;
#   otherbuild: a machine of another build is refused at its hello with a plain sentence;
#   leave: the last machine plays half the frames and leaves: every machine ends where it did;
#   dedicated: the host seats nobody of its own (--players 0), the joiners and computers play;
#   chat: lines from every machine reach every machine with their senders' names, at most two
#     a second from one machine, and the match plays on in step;
#   late: the host starts with the last seat open (--open-seats 1); its machine comes mid-match
#     through a slow, lossy link, is handed the state and plays on in step from there;
#   takeover: the last machine quits mid-match (SIGTERM): the host's computer player plays its
#     fighter, which goes on moving, and the others play on in step to the end;
#   quit: the same quit with the host's --takeover off ends the match for every machine there;
#   takeback: the last machine is killed; once its link is given up (4 s here, not the minute)
#     the host's computer player plays its fighter; started again, it takes its seat back;
#   watch: three watchers (--watch) beside the players: one from before the start, one that comes
#     mid-match through a slow, lossy link and is handed the state, one frozen (SIGSTOP) once the
#     match is under way, which nobody waits for: the players end on time and in step, and the
#     two that follow record what the players record.
# Every wait is bounded: each machine by `timeout`, the proxy by its own --for.
set -e
run=$1
machines=${2:-2}
bots=${3:-0}
how=${4:-plain}
frames=300
dir=$(mktemp -d)
extra="--realtime"
pids=""
proxy=""
cleanup() {
  for p in $pids $host $proxy; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true  # nothing writes into the folder while it goes
    rm -rf "$dir"
}
trap cleanup EXIT
export FRAGFIELD_TEST_INPUTS=1
for m in $(seq 1 "$machines"); do
  mkdir -p "$dir/m$m/replays" "$dir/m$m/maps"
  ln "$run/fragfield" "$dir/m$m/fragfield" 2>/dev/null || cp "$run/fragfield" "$dir/m$m/fragfield"
done
cp "$run/maps/foundry.kvm" "$dir/m1/maps/"
# A joiner's own foundry differs in one cell: the host's map is played all the same.
cp "$run/maps/foundry.kvm" "$dir/m2/maps/"
printf '\002' | dd of="$dir/m2/maps/foundry.kvm" bs=1 seek=1500 conv=notrunc 2>/dev/null
if [ "$how" = watch ]; then
  for w in 1 2 3; do
    mkdir -p "$dir/w$w/replays" "$dir/w$w/maps"  # a copy that keeps its files beside itself
    ln "$run/fragfield" "$dir/w$w/fragfield" 2>/dev/null || cp "$run/fragfield" "$dir/w$w/fragfield"
  done
fi
. "$(dirname "$0")/net_port.sh"
[ "$how" = outage ] && frames=600
[ "$how" = longoutage ] && frames=400
[ "$how" = hostcrash ] && frames=3000
[ "$how" = takeover ] && frames=900
[ "$how" = takeback ] && frames=700
# The host gives a killed machine's link up in seconds, so the test need not wait its minute.
hostenv=""
[ "$how" = takeback ] && hostenv="FRAGFIELD_TEST_GONE_AFTER_MS=4000"
# The host and the proxy take ports the kernel hands out, so tests running side by side never
# take each other's.
start=$(date +%s)
hostplayers=""
[ "$how" = dedicated ] && hostplayers="--players 0"
[ "$how" = late ] && hostplayers="--open-seats 1"
[ "$how" = quit ] && hostplayers="--takeover off" && frames=900
[ "$how" = chat ] && export FRAGFIELD_TEST_CHAT="120:the host speaks"
# The host to be killed runs bare, so the kill reaches the game itself.
hostbound="timeout 100"
[ "$how" = hostcrash ] && hostbound=""
env $hostenv $hostbound "$dir/m1/fragfield" --headless $extra --host 0 $hostplayers --machines "$machines" --map foundry --mode dm \
  --bots "$bots" --frames $frames --name Host --sim-log "$dir/log1" --net-stats "$dir/stats1" > "$dir/out1" 2>&1 &
host=$!
port=$(port_in "$dir/out1")
joinport=$port
case $how in
  proxy|watch|late|takeover|slowoutofstep) link="--delay 100 --jitter 30 --loss 3 --dup 1" ;;
  far) link="--delay 300 --jitter 30" ;;
  outage) link="--delay 20 --jitter 5 --outage 6000:6000:both" ;;
  longoutage) link="--delay 20 --jitter 5 --outage 6000:30000:both" ;;
  *) link="" ;;
esac
if [ -n "$link" ]; then
  "$run/../tests/udp_proxy" 0 "$port" $link --for 100 > "$dir/proxy" &
  proxy=$!
  joinport=$(port_in "$dir/proxy")
fi
if [ "$how" = otherbuild ]; then
  # Refused at once, and said why; the host is still waiting for a machine of its own build.
  (cd "$dir/m2" && FRAGFIELD_TEST_OTHER_BUILD=1 timeout 30 ./fragfield --headless --join 127.0.0.1:$port --name Other \
    --frames $frames > "$dir/out2" 2>&1) && { echo "a machine of another build joined"; exit 1; }
  grep -q "another build" "$dir/out2" || { cat "$dir/out2"; echo "no plain sentence"; exit 1; }
  kill "$host" 2>/dev/null || true
  exit 0
fi
# A watcher from FOLDER to PORT, bound in time (or bare with "bare", so a signal reaches the game
# itself; the test ends it); its process id in $watcher.
watch() {
  bound="timeout 100"
  [ "$3" = bare ] && bound=""
  (cd "$dir/$1" && exec $bound ./fragfield --headless --watch 127.0.0.1:$2 \
    --sim-log "$dir/log$1" > "$dir/out$1" 2>&1) &
  watcher=$!
  pids="$pids $watcher"
}
if [ "$how" = watch ]; then
  # Both in the lobby, straight to the host; they hold no seat, so the host still waits for its joiner.
  watch w1 "$port"
  watch w3 "$port" bare
  frozen=$watcher
  for _ in $(seq 1 100); do [ "$(grep -c "a watcher follows" "$dir/out1")" -ge 2 ] && break; sleep 0.1; done
  # The players go straight to the host; only the late watcher takes the slow link.
  joinport=$port
fi
late=""
[ "$how" = late ] && { late=$machines; joinport=$port; }
for m in $(seq 2 "$machines"); do
  [ "$m" = "$late" ] && continue
  if [ "${how#slow}" = outofstep ] && [ "$m" = 2 ]; then export FRAGFIELD_TEST_OUT_OF_STEP=100,160; else unset FRAGFIELD_TEST_OUT_OF_STEP; fi
  # Three lines at once from the second machine, one of them with a tab: two pass, cleaned.
  case "$how$m" in
    chat2) export FRAGFIELD_TEST_CHAT=$'60:hello\tthere;60:second;60:third' ;;
    chat3) export FRAGFIELD_TEST_CHAT="90:from three" ;;
    *) unset FRAGFIELD_TEST_CHAT ;;
  esac
  # The machine to be killed runs bare, so the kill reaches the game itself; it dies in seconds.
  bound="timeout 100"
  [ "$how" = hostcrash ] && bound="timeout 160"
  [ "$how" = rejoin ] && [ "$m" = 2 ] && bound=""
  case $how in takeover|takeback|quit) [ "$m" = "$machines" ] && bound="" ;; esac
  own=$frames
  [ "$how" = leave ] && [ "$m" = "$machines" ] && own=$((frames / 2))
  (cd "$dir/m$m" && exec $bound ./fragfield --headless $extra --join 127.0.0.1:$joinport --name "Guest$m" \
    --frames $own --sim-log "$dir/log$m" --net-stats "$dir/stats$m" > "$dir/out$m" 2>&1) &
  eval "pid$m=$!"
  pids="$pids $!"
done
unset FRAGFIELD_TEST_OUT_OF_STEP
status=0
# Waits up to a generous minute for a line in a machine's output.
await() { for _ in $(seq 1 600); do grep -q "$2" "$dir/$1" 2>/dev/null && return 0; sleep 0.1; done; echo "never said: $2"; cat "$dir/$1"; return 1; }
if [ "$how" = quit ]; then
  for _ in $(seq 1 300); do [ "$(grep -c "joined the match" "$dir/out1")" -ge $((machines - 1)) ] && break; sleep 0.1; done
  sleep 3
  eval "quitter=\$pid$machines"
  kill -TERM "$quitter"
  wait "$quitter" 2>/dev/null || true  # a signal's exit code
  pids=$(echo "$pids" | sed "s/\b$quitter\b//")
fi
case $how in
  takeover|takeback)
    leaver=$machines
    eval "gone=\$pid$leaver"
    for _ in $(seq 1 300); do [ "$(grep -c "joined the match" "$dir/out1")" -ge $((machines - 1)) ] && break; sleep 0.1; done
    sleep 3
    if [ "$how" = takeover ]; then kill -TERM "$gone"; else kill -9 "$gone"; fi
    wait "$gone" 2>/dev/null || true
    pids=$(echo "$pids" | sed "s/\b$gone\b//")
    await out1 "Guest$leaver left the match; a computer player takes over" || status=1
    sleep 4
    ;;
esac
if [ "$how" = takeback ]; then
  [ -s "$dir/m$leaver/network.token" ] || { echo "the killed machine kept no token"; status=1; }
  (cd "$dir/m$leaver" && exec timeout 100 ./fragfield --headless $extra --join 127.0.0.1:$joinport --name "Guest$leaver" \
    --frames $frames --sim-log "$dir/log$leaver" > "$dir/out$leaver" 2>&1) &
  pids="$pids $!"
  await out1 "Guest$leaver is back" || status=1
fi
if [ "$how" = rejoin ]; then
  # Killed once the match is under way, however long a busy machine takes to get there.
  for _ in $(seq 1 300); do grep -q "joined the match" "$dir/out1" 2>/dev/null && break; sleep 0.1; done
  sleep 3
  kill -9 "$pid2" 2>/dev/null || true
  wait "$pid2" 2>/dev/null || true
  pids=$(echo "$pids" | sed "s/\b$pid2\b//")
  [ -s "$dir/m2/network.token" ] || { echo "the joiner kept no token"; status=1; }
  (cd "$dir/m2" && exec timeout 100 ./fragfield --headless $extra --join 127.0.0.1:$joinport --name Guest2 \
    --frames $frames --sim-log "$dir/log2" > "$dir/out2" 2>&1) &
  pids="$pids $!"
fi
if [ "$how" = late ]; then
  for _ in $(seq 1 300); do grep -q "joined the match" "$dir/out1" 2>/dev/null && break; sleep 0.1; done
  sleep 3
  (cd "$dir/m$late" && exec timeout 100 ./fragfield --headless $extra --join 127.0.0.1:"$(port_in "$dir/proxy")" \
    --name "Guest$late" --frames $frames --sim-log "$dir/log$late" > "$dir/out$late" 2>&1) &
  pids="$pids $!"
fi
if [ "$how" = watch ]; then
  for _ in $(seq 1 300); do grep -q "joined the match" "$dir/out1" 2>/dev/null && break; sleep 0.1; done
  sleep 1
  kill -STOP "$frozen"
  sleep 2
  watch w2 "$(port_in "$dir/proxy")"
  # The players end on time whatever the frozen watcher does; it is let go only then.
  wait "$host" || status=1
  wait "$pid2" || status=1
  kill -9 "$frozen" 2>/dev/null || true
  kill -CONT "$frozen" 2>/dev/null || true
  wait "$frozen" 2>/dev/null || true
  pids=$(echo "$pids" | sed "s/\b$pid2\b//; s/\b$frozen\b//")
  host=""
fi
if [ "$how" = hostcrash ]; then
  # Killed once every machine plays, however long a busy machine takes to get there.
  for _ in $(seq 1 300); do
    under=1
    for m in $(seq 1 "$machines"); do [ "$(cat "$dir/stats$m" 2>/dev/null | wc -l)" -gt 60 ] || under=0; done
    [ $under = 1 ] && break
    sleep 0.1
  done
  kill -9 "$host" 2>/dev/null || true
  wait "$host" 2>/dev/null || true
  killed=$(date +%s)
  host=""
  # Every joiner waits for the host to come back for a minute, then ends with code 3.
  for m in $(seq 2 "$machines"); do
    eval "p=\$pid$m"
    code=0
    wait "$p" || code=$?
    waited=$(( $(date +%s) - killed ))
    echo "machine $m: exit code $code after $waited s"
    [ "$code" = 3 ] || { echo "machine $m did not end with code 3"; status=1; }
    [ "$waited" -ge 50 ] || { echo "machine $m did not wait for the host"; status=1; }
  done
  pids=""
fi
[ -z "$host" ] || wait $host || status=1
for p in $pids; do wait "$p" || status=1; done
echo "$frames frames in $(( $(date +%s) - start )) s"
for m in $(seq 1 "$machines"); do
  [ "$how" = hostcrash ] && [ "$m" = 1 ] && continue
  # The machine that quit keeps the match up to its leaving: it is verified below.
  [ "$how" = takeover ] && [ "$m" = "$machines" ] && continue
  # The machine a signal ended keeps the match it played, up to its last confirmed frame.
  if [ "$how" = quit ] && [ "$m" = "$machines" ]; then "$run/fragfield-replay" verify "$dir/m$m/replays/last.kvr" || status=1; continue; fi
  echo "machine $m: $(wc -l < "$dir/log$m") frames confirmed"
  if { [ "$how" = takeover ] || [ "$how" = takeback ]; } && [ "$m" -ge "$machines" ]; then
    # The machine that came to the seat late skips to the host's frame: the frames from there agree.
    [ "$(tail -n 50 "$dir/log1")" = "$(tail -n 50 "$dir/log$m")" ] || { echo "machine $m ends elsewhere"; status=1; }
    cmp "$dir/m1/replays/last.kvr" "$dir/m$m/replays/last.kvr" || status=1
    grep -q "out of step" "$dir/out$m" && { echo "machine $m fell out of step"; status=1; }
    [ ! -e "$dir/m$m/network.token" ] || { echo "machine $m left its token behind"; status=1; }
    [ $status -eq 0 ] || cat "$dir/out$m"
    continue
  fi
  case $how in
    hostcrash)
      grep -q "the match was lost: Host stopped answering" "$dir/out$m" || { echo "machine $m did not say the host was lost"; status=1; }
      grep -q "left the match" "$dir/out$m" && { echo "machine $m took the crash for a leave"; status=1; }
      "$run/fragfield-replay" verify "$dir/m$m/replays/last.kvr" || status=1
      [ ! -e "$dir/m$m/network.token" ] || { echo "machine $m left its token behind"; status=1; }
      [ $status -eq 0 ] || cat "$dir/out$m"
      continue ;;
    plain|proxy|far|outage|longoutage|dedicated|chat|watch|takeover|takeback)
      cmp "$dir/log1" "$dir/log$m" || status=1
      [ "$(wc -l < "$dir/log$m")" = "$frames" ] || { echo "machine $m ended early"; status=1; } ;;
    leave) cmp "$dir/log1" "$dir/log$m" || status=1 ;;
    quit) cmp "$dir/log1" "$dir/log$m" || status=1
      grep -q "Guest$machines left the match" "$dir/out$m" || { echo "machine $m was not told who left"; status=1; }
      grep -q "computer player" "$dir/out$m" && { echo "a computer player took over with --takeover off"; status=1; } ;;
    # A repaired or returning machine skips to the host's frame: the frames from there agree.
    *) [ "$(tail -n 50 "$dir/log1")" = "$(tail -n 50 "$dir/log$m")" ] || { echo "machine $m ends elsewhere"; status=1; } ;;
  esac
  cmp "$dir/m1/replays/last.kvr" "$dir/m$m/replays/last.kvr" || status=1
  [ ! -e "$dir/m$m/network.token" ] || { echo "machine $m left its token behind"; status=1; }
  [ $status -eq 0 ] || cat "$dir/out$m"
done
if [ "${how#slow}" = outofstep ]; then
  # Each upset is found at the first confirmed frame whose hashes are compared from it on, and
  # both machines dump that same frame.
  for f in 100 160; do
    n=$(ls "$dir/m1" | sed -n 's/^outofstep-\([0-9]*\)-host.json$/\1/p' | sort -n | awk -v f=$f '$1 >= f { print; exit }')
    if [ -z "$n" ] || [ "$n" -ge $((f + 30)) ]; then echo "no out-of-step found after frame $f"; status=1; continue; fi
    [ -s "$dir/m2/outofstep-$n-seat1.json" ] || { echo "no dump of frame $n on the joiner"; status=1; }
    grep -q "out of step at frame $n" "$dir/out2" || { echo "the joiner did not say frame $n"; status=1; }
  done
  # Never a dump of one machine alone, and each of the frame its name gives.
  for d in "$dir"/m1/outofstep-*-host.json "$dir"/m2/outofstep-*-seat1.json; do
    [ -e "$d" ] || continue
    n=$(basename "$d" | sed 's/^outofstep-\([0-9]*\)-.*/\1/')
    [ -s "$dir/m1/outofstep-$n-host.json" ] && [ -s "$dir/m2/outofstep-$n-seat1.json" ] ||
      { echo "frame $n dumped on one machine only"; status=1; }
    grep -q "\"frame\": *$n\b" "$d" || { echo "$(basename "$d") holds another frame"; status=1; }
  done
  said=$(grep -c "out of step at frame" "$dir/out2")
  [ "$said" = 2 ] || { echo "two upsets, $said repairs"; cat "$dir/out2"; status=1; }
fi
if [ "$how" = quit ]; then
  [ "$(wc -l < "$dir/log1")" -lt "$frames" ] || { echo "the match went on without the machine that quit"; status=1; }
fi
if [ "$how" = leave ]; then
  [ "$(wc -l < "$dir/log1")" = $((frames / 2)) ] || { echo "the others did not end where the leaver did"; status=1; }
fi
if [ "$how" = rejoin ]; then
  grep -q "is back" "$dir/out1" || { echo "the joiner did not come back"; status=1; }
fi
if [ "$how" = outage ] || [ "$how" = longoutage ]; then
  grep -q "is lost" "$dir/out1" || { echo "the outage went unseen"; status=1; }
  grep -q "is back" "$dir/out1" || { echo "the link did not come back"; status=1; }
fi
if [ "$how" = proxy ]; then
  grep -q "lost" "$dir/out1" "$dir/out2" && { echo "a machine was lost on a slow link"; status=1; }
fi
if [ "$how" = far ]; then
  for m in $(seq 2 "$machines"); do
    echo "machine $m: input delay $(awk -F, 'NR > 1 { print $5 }' "$dir/stats$m" | sort -n | uniq -c | tr -s ' \n' ' ')(frames, delay)"
  done
  raised=0
  for m in $(seq 2 "$machines"); do awk -F, 'NR > 1 && $5 > 0 { found = 1 } END { exit !found }' "$dir/stats$m" && raised=1; done
  [ $raised = 1 ] || { echo "no joiner past the window raised its input delay"; status=1; }
fi
if [ "$how" = chat ]; then
  # Every machine shows every line with its sender's name, the sender's too; the third of three
  # lines in one second is never sent.
  for m in 1 2 3; do
    for line in "Guest2: hellothere" "Guest2: second" "Guest3: from three" "Host: the host speaks"; do
      grep -qx "chat: $line" "$dir/out$m" || { echo "machine $m did not show \"$line\""; status=1; }
    done
    grep -q "third" "$dir/out$m" && { echo "machine $m showed a line past the rate"; status=1; }
  done
fi
if [ "$how" = late ]; then
  grep -q "Guest$late joined the match" "$dir/out1" || { echo "the late machine was not seated"; status=1; }
  echo "the late machine confirmed $(wc -l < "$dir/log$late") frames, from the state on"
  [ "$(wc -l < "$dir/log$late")" -lt $((frames - 30)) ] || { echo "the late machine was not handed the state"; status=1; }
  # Its first input follows the last the host gave for the seat: no frame has two.
  grep -q "out of step" "$dir/out$late" && { cat "$dir/out$late"; echo "the late machine fell out of step"; status=1; }
fi
if [ "$how" = watch ]; then
  # Counted: the late one is the third (a knock of its own lost on the slow link and tried again
  # may be counted while the host lets the first go).
  grep -Eq "a watcher follows the match \([34] of 8\)" "$dir/out1" || { cat "$dir/out1"; echo "the host did not count its watchers"; status=1; }
  # The one from the start confirms every frame as the players do; the late one from the state on.
  cmp "$dir/log1" "$dir/logw1" || { echo "the first watcher confirmed other frames"; status=1; }
  [ "$(tail -n 50 "$dir/log1")" = "$(tail -n 50 "$dir/logw2")" ] || { echo "the late watcher ends elsewhere"; status=1; }
  echo "the late watcher confirmed $(wc -l < "$dir/logw2") frames, from the state on"
  [ "$(wc -l < "$dir/logw2")" -lt $((frames - 30)) ] || { echo "the late watcher was not handed the state"; status=1; }
  for w in w1 w2; do
    cmp "$dir/m1/replays/last.kvr" "$dir/$w/replays/last.kvr" || { echo "watcher $w recorded another match"; status=1; }
    "$run/fragfield-replay" verify "$dir/$w/replays/last.kvr" || status=1
    [ $status -eq 0 ] || cat "$dir/out$w"
  done
fi
case $how in
  takeover|takeback)
    # While the computer player held the seat its fighter moved: the host's recording, by frame.
    place() {
      (cd "$dir/m1" && ./fragfield --headless --replay last --at "$1" --frames 1 --dump "$dir/at$1.json" > /dev/null 2>&1)
      grep "\"slot\": $leaver," "$dir/at$1.json" | grep -o '"x": [-0-9.e]*, "y": [-0-9.e]*'
    }
    # It held it for 4 s at least before its machine came back, or to the end of the match.
    if [ "$how" = takeback ]; then to=$(($(head -n 1 "$dir/log$leaver" | cut -d' ' -f1) - 10)); else to=$((frames - 10)); fi
    from=$((to - 100))
    # Three looks, so a fighter dead at one of them (it stands where it fell) still shows it moves.
    a=$(place $from)
    b=$(place $((from + 50)))
    c=$(place $to)
    echo "the computer player's fighter from frame $from to $to: $a, then $b, then $c"
    [ -n "$a" ] && { [ "$a" != "$b" ] || [ "$b" != "$c" ]; } || { echo "the computer player's fighter stood still"; status=1; }
    [ "$machines" -lt 3 ] || grep -q "Guest$leaver left the match; a computer player takes over" "$dir/out2" ||
      { echo "the others were not told"; status=1; }
    # The machine that quit keeps the match up to its leaving.
    [ "$how" = takeback ] || "$run/fragfield-replay" verify "$dir/m$leaver/replays/last.kvr" || status=1
    ;;
esac
if [ "$how" = dedicated ]; then
  "$run/fragfield-replay" info "$dir/m1/replays/last.kvr" | grep -q "^humans $((machines - 1)), computers $bots$" ||
    { echo "the dedicated host seated a fighter of its own"; status=1; }
fi
[ "$how" = hostcrash ] || "$run/fragfield-replay" verify "$dir/m1/replays/last.kvr" || status=1
exit $status
