#!/bin/bash
# How a network match feels at a long round trip, for one or more builds side by side in one
# run (so they share the machine's load): each build plays its own match of MACHINES headless
# machines in real time, every joiner reaching the host through its own udp_proxy, and each
# machine's --net-stats gives its rate, how long it stood, its input delay, and its own input's
# wait: a press at any moment waits for the next tick that samples the keys, and then for the
# frame that sample is played on (its input delay later, and later still when the machine
# stands at its window); the present is not counted.
#   bench/net_feel.sh [--machines N] [--delay MS] [--jitter MS] [--loss PERCENT] [--frames N] RUN_DIR...
# RUN_DIR is a build's run folder (build/run); its udp_proxy is taken from ../tests. Prints a
# line per machine of each build.
set -e
machines=4 delay=200 jitter=30 loss=0 frames=900
while [ $# -gt 0 ]; do
  case $1 in
    --machines) machines=$2; shift 2 ;;
    --delay) delay=$2; shift 2 ;;
    --jitter) jitter=$2; shift 2 ;;
    --loss) loss=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--machines N] [--delay MS] [--jitter MS] [--loss PERCENT] [--frames N] RUN_DIR..." >&2; exit 2; }
top=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$top"' EXIT
. "$(dirname "$0")/../tests/net_port.sh"
export FRAGFIELD_TEST_INPUTS=1 SDL_AUDIODRIVER=dummy
bound=$((frames / 10 + 60))
play() {  # play BUILD_INDEX RUN_DIR
  local d=$top/b$1 run=$2
  for m in $(seq 1 "$machines"); do
    mkdir -p "$d/m$m/replays" "$d/m$m/maps"
    cp "$run/fragfield" "$d/m$m/"
  done
  cp "$run/maps/foundry.kvm" "$d/m1/maps/"
  (cd "$d/m1" && timeout $bound ./fragfield --headless --realtime --host 0 --machines "$machines" --map foundry --mode dm \
    --frames "$frames" --name Host --net-stats "$d/stats1" > "$d/out1" 2>&1) &
  games="$games $!"
  local port
  port=$(port_in "$d/out1")
  for m in $(seq 2 "$machines"); do
    "$run/../tests/udp_proxy" 0 "$port" --delay "$delay" --jitter "$jitter" --loss "$loss" --for $bound > "$d/proxy$m" &
    local via
    via=$(port_in "$d/proxy$m")
    (cd "$d/m$m" && timeout $bound ./fragfield --headless --realtime --join 127.0.0.1:"$via" --name "Guest$m" \
      --frames "$frames" --net-stats "$d/stats$m" > "$d/out$m" 2>&1) &
    games="$games $!"
  done
}
i=0
games=""
for run in "$@"; do
  i=$((i + 1))
  play $i "$run"
done
for g in $games; do wait "$g" || echo "a machine of the match ended with code $?"; done
echo "$machines machines, $((2 * delay)) +- $((2 * jitter)) ms round trip to the host, $loss % lost each way, $frames frames"
i=0
for run in "$@"; do
  i=$((i + 1))
  for m in $(seq 1 "$machines"); do
    # Rows: frame,ms,confirmed,rollback,delay,rtt. The first and last 2 s are left out.
    awk -F, -v name="$run machine $m" 'NR > 1 { f[NR] = $1; t[NR] = $2; d[NR] = $5; n = NR }
      END {
        if (n < 10) { print name ": no frames"; exit }
        for (k = 2; k <= n; ++k) if (!(f[k] in at)) at[f[k]] = t[k]
        a = 2; while (a < n && t[a] < t[2] + 2000) ++a
        b = n; while (b > a && t[b] > t[n] - 2000) --b
        rate = (f[b] - f[a]) * 1000 / (t[b] - t[a])
        # Presses every millisecond: each waits for the next sampling tick, then for its frame.
        count = 0; sum = 0; stood = 0; delays = 0
        for (k = a + 1; k <= b; ++k) {
          gap = t[k] - t[k - 1]
          if (gap > stood) stood = gap
          shown = (f[k] + d[k]) in at ? at[f[k] + d[k]] : t[k]
          for (p = 0; p < gap; ++p) { w = gap - p + shown - t[k]; sum += w; ++count; hist[int(w)]++ }
          delays += d[k]
        }
        for (p95 = 0; seen < count * 0.95; ++p95) seen += hist[p95]
        printf "%s: %.1f frames/s, own input waits %.0f ms on average (95 %% within %d), input delay %.1f frames, longest stand %d ms\n",
          name, rate, sum / count, p95, delays / (b - a), stood
      }' "$top/b$i/stats$m"
  done
done
