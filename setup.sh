#!/usr/bin/env bash
# Fragfield set-up: installs what a Debian 12 machine lacks, builds, then plays or tests.
#   ./setup.sh play [game options]   build and start the game
#   ./setup.sh test                  build and run every test through CTest
set -euo pipefail
cd "$(dirname "$0")"
what="${1:-play}"
shift || true

packages=(g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-liberation2
          libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev xvfb xauth sox)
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
    cd build
    # Tests run without a window or a sound card.
    SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$jobs" "$@"
    ;;
  *)
    echo "usage: ./setup.sh play|test" >&2
    exit 2
    ;;
esac
