#!/usr/bin/env bash
# Installs every Debian package the project needs that is not there yet.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  fonts-dejavu-core fonts-noto-core
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libcpp-httplib-dev
  libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont
  libsndfile1-dev libsamplerate0-dev libaubio-dev libtag1-dev
  libimgui-dev libsqlite3-dev
  midicsv python3
  redis-server libhiredis-dev libsodium-dev libwebsocketpp-dev libasio-dev libboost-dev aubio-tools
  fluidsynth xvfb xdotool imagemagick
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
