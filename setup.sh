#!/usr/bin/env bash
# Fragfield set-up: installs what a Debian 12 machine lacks, builds, then plays or tests.
#   ./setup.sh play [game options]   build and start the game
#   ./setup.sh test                  build and run every test through CTest
#   ./setup.sh test --sanitize       the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   ./setup.sh fuzz [SECONDS]        run every fuzz target of fuzz/ for SECONDS (default 60)
set -euo pipefail
cd "$(dirname "$0")"
what="${1:-play}"
shift || true

packages=(g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-liberation2
          libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libenet-dev zlib1g-dev xvfb xauth sox)
# The fuzz targets are built by clang with its libFuzzer and sanitizer runtimes.
[ "$what" = fuzz ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

case "$what" in
  play)
    exec build/run/fragfield "$@"
    ;;
  test)
    dir=build
    if [ "${1:-}" = --sanitize ]; then
      shift
      dir=build-sanitize
      cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRAGFIELD_SANITIZE=ON >/dev/null
      cmake --build "$dir" -j"$jobs"
      export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    fi
    cd "$dir"
    # Tests run without a window or a sound card.
    SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$jobs" "$@"
    ;;
  fuzz)
    seconds=${1:-60}
    cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DFRAGFIELD_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j"$jobs"
    # Each target starts from the shipped files of its kind and the inputs kept in
    # fuzz/regressions/; a finding is written to build-fuzz/findings/ and fails the run.
    run=$PWD/build/run corpus=$PWD/build-fuzz/corpus findings=$PWD/build-fuzz/findings
    mkdir -p "$findings"
    for r in map_bytes map_text replay settings sound_file wav network; do mkdir -p "$corpus/$r"; done
    cp "$run"/maps/*.kvm "$corpus/map_bytes/"
    cp data/maps/*.txt "$corpus/map_text/"
    cp "$run"/replays/demo.kvr "$corpus/replay/"
    cp data/kvsetup.ini "$corpus/settings/"
    # Without the music: megabytes of samples would only slow every run of the reader.
    build/run/fragfield-sound effects "$corpus/sound_file/kvols.snd"
    build/run/fragfield-sound unpack "$run"/sound/kvols.snd "$corpus/wav.all" >/dev/null
    cp "$(ls -S "$corpus"/wav.all/*.wav | tail -1)" "$(ls -S "$corpus"/wav.all/*.wav | tail -2 | head -1)" "$corpus/wav/"
    rm -rf "$corpus/wav.all"
    printf '\000\000\000\000\000\033\100\001\120' > "$corpus/network/inputs"
    printf '\001map=foundry.kvm\ntype=3\nfrags=20\ntime=5' > "$corpus/network/setup"
    printf '\002Player\3031' > "$corpus/network/name"
    for r in map_bytes map_text replay settings sound_file wav network; do
      [ -d "fuzz/regressions/$r" ] && cp fuzz/regressions/$r/* "$corpus/$r/" 2>/dev/null || true
      limit=()
      # A replay longer than its map and a few dozen frames only repeats what the target plays.
      [ $r = replay ] && limit=(-max_len=8192)
      echo "fuzz_$r: $seconds s"
      (cd build-fuzz && ./fuzz/fuzz_$r "${limit[@]}" ${FRAGFIELD_FUZZ_SEED:+-seed=$FRAGFIELD_FUZZ_SEED} -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
         -print_final_stats=1 -artifact_prefix="$findings/$r-" "$corpus/$r" 2>"$findings/$r.log") || {
        tail -40 "$findings/$r.log" >&2
        echo "fuzz_$r found a fault; the input is in $findings (keep it in fuzz/regressions/$r/ once mended)" >&2
        exit 1
      }
      grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$findings/$r.log" | tr '\n' ' '
      echo
    done
    ;;
  *)
    echo "usage: ./setup.sh play|test [--sanitize]|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
