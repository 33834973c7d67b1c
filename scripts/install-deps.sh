#!/usr/bin/env bash
# Installs what the build, the game and the tests need on Debian 12.
# Safe to run again: it only calls apt-get when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  libsdl2-dev libgl-dev libgl1-mesa-dri libglx-mesa0 mesa-utils
  libcurl4-openssl-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev libvorbis-dev libfreetype-dev
  libminizip-dev
  libassimp-dev
  libgtest-dev libgmock-dev googletest doctest-dev
  libbox2d-dev
  libssl-dev
  dpkg-dev
  clang libclang-rt-14-dev
  xvfb xauth sox libx11-dev xfonts-75dpi xfonts-100dpi
  clang-format
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm wine64 xdotool procps gdb
  openbox xfwm4 xfce4-panel dbus-daemon wmctrl x11-utils imagemagick
  libutfcpp-dev libstb-dev
  unicode-data fonts-dejavu-core python3-pil python3-fonttools
  python3-numpy python3-cairo python3-freetype fonts-play
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
