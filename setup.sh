#!/usr/bin/env bash
# Fragfield set-up: installs what a Debian 12 machine lacks, builds, then plays or tests.
#   ./setup.sh play [game options]   build and start the game
#   ./setup.sh test                  build and run every test through CTest
#   ./setup.sh test --sanitize       the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   ./setup.sh fuzz [SECONDS]        run every fuzz target of fuzz/ for SECONDS (default 60)
#   ./setup.sh test --arch arm64     cross-build for arm64 and run the suite under qemu-user, with
#                                    the matches recorded here played back there
#   ./setup.sh package               build fragfield_VERSION_ARCH.deb and check it with lintian
set -euo pipefail
cd "$(dirname "$0")"
what="${1:-play}"
shift || true

packages=(g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-liberation2
          libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libenet-dev libsodium-dev zlib1g-dev
          libminiupnpc-dev libnatpmp-dev xvfb xauth sox desktop-file-utils appstream)
# The fuzz targets are built by clang with its libFuzzer and sanitizer runtimes.
[ "$what" = fuzz ] && packages+=(clang libclang-rt-14-dev)
[ "$what" = package ] && packages+=(dpkg-dev lintian)
# The tests that put routers between machines in network namespaces, one of them running a
# home router's UPnP (miniupnpd, whose package starts no daemon unless asked: see below), and
# the relay between them (coturn).
[ "$what" = test ] && packages+=(nftables iproute2 miniupnpd coturn)
# The arm64 cross-build: Debian's cross-compiler, the arm64 libraries beside this machine's own,
# and qemu-user to run what it builds.
arch=""
if [ "$what" = test ] && [ "${1:-}" = --arch ]; then
  arch=${2:-}
  shift 2 || shift $#
  [ "$arch" = arm64 ] || { echo "usage: ./setup.sh test --arch arm64" >&2; exit 2; }
  packages+=(g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libsdl2-ttf-dev:arm64 libsdl2-image-dev:arm64
             libenet-dev:arm64 libsodium-dev:arm64 zlib1g-dev:arm64 libminiupnpc-dev:arm64 libnatpmp-dev:arm64
             libgtest-dev:arm64 libgmock-dev:arm64)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  if [ "$arch" = arm64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo_cmd dpkg --add-architecture arm64
  fi
  $sudo_cmd apt-get update -qq
  # miniupnpd and coturn are for the tests' namespaces only: neither daemon is ever started on
  # this machine (miniupnpd asks, and says no by default; the answer is given, and while the
  # packages go in no service of theirs starts, where no policy says otherwise already).
  policy=""
  if printf '%s\n' "${missing[@]}" | grep -qxE 'miniupnpd|coturn' && [ ! -e /usr/sbin/policy-rc.d ]; then
    echo "miniupnpd miniupnpd/start_daemon boolean false" | $sudo_cmd debconf-set-selections 2>/dev/null || true
    printf '#!/bin/sh\nexit 101\n' | $sudo_cmd tee /usr/sbin/policy-rc.d >/dev/null && $sudo_cmd chmod 755 /usr/sbin/policy-rc.d &&
      policy=/usr/sbin/policy-rc.d
  fi
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" || {
    [ -z "$policy" ] || $sudo_cmd rm -f "$policy"
    exit 1
  }
  [ -z "$policy" ] || $sudo_cmd rm -f "$policy"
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
    if [ "$arch" = arm64 ]; then
      dir=build-arm64
      cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
            -DFRAGFIELD_NATIVE_RUN="$PWD/build/run" >/dev/null
      cmake --build "$dir" -j"$jobs"
    elif [ "${1:-}" = --sanitize ]; then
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
    for r in map_bytes map_text replay settings sound_file wav network kept; do mkdir -p "$corpus/$r"; done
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
    printf 'texture of a start\000\000\000\020\000\001' > "$corpus/kept/edited"
    for r in map_bytes map_text replay settings sound_file wav network kept; do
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
  package)
    # A build of its own under /usr, dated by the last commit, so that two builds of one commit
    # give the same bytes.
    export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
    cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
          -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$PWD=." >/dev/null
    cmake --build build-package -j"$jobs" --target fragfield fragfield-map fragfield-replay fragfield-sound fragfield-meet \
          fragfield-maps fragfield-sounds fragfield-demo fragfield-shipped-results fragfield-install-files
    rm -f build-package/fragfield_*.deb
    (cd build-package && cpack -G DEB >/dev/null)
    deb=$(ls build-package/fragfield_*.deb)
    cp "$deb" .
    sh tests/package_check.sh "$(basename "$deb")" "$PWD"
    echo "$(basename "$deb"): $(sha256sum "$(basename "$deb")" | cut -d' ' -f1)"
    ;;
  *)
    echo "usage: ./setup.sh play|test [--sanitize|--arch arm64]|fuzz [SECONDS]|package" >&2
    exit 2
    ;;
esac
