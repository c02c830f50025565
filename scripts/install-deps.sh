#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmark need,
# only those that are missing. Runs as root on a fresh Debian 12 machine.
set -euo pipefail

packages=(
  g++ clang lld clang-format clang-tidy cmake ninja-build ccache pkg-config
  zlib1g-dev libssl-dev openssl liblua5.1-0-dev libstb-dev libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick
  libgtk-3-dev xvfb fonts-ipafont-gothic
  libfreetype-dev fonts-dejavu-core sound-theme-freedesktop
  libpugixml-dev libxml2-utils libxml2-dev mingw-w64-common
  libmimalloc-dev libjemalloc-dev libeigen3-dev libglm-dev libccd-dev libbullet-dev
  libboost-dev libboost-context-dev libabsl-dev libnanoflann-dev libenet-dev
  libcurl4-openssl-dev curl lighttpd socat miniupnpc miniupnpd nftables python3-cryptography
  mktorrent transmission-cli libtorrent-rasterbar-dev aria2 opentracker python3-libtorrent
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev libopenal-dev
  libegl-dev libopengl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libmojoshader-dev libsdl2-dev
  libicu-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
