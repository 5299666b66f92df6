#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need.
# Quick and silent when everything is present; uses sudo when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libasio-dev libcurl4-openssl-dev libssl-dev
  libpcre2-dev libfmt-dev libcli11-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fonts-tlwg-garuda-ttf
  libcpp-httplib-dev libsqlite3-dev libgd-dev libsecret-1-dev
  xvfb xauth
  clang libclang-rt-14-dev
  vorbis-tools
  # the art generators and their preview under tools/content/ (standard library only)
  python3
  # the profiler the load benchmarks are read with (bench/master/run_master_load.sh)
  linux-perf
  # a test-time opponent and speed reference for the engine; the game never uses it
  fairy-stockfish
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
