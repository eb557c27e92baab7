#!/usr/bin/env bash
# Installs the Debian packages reelMonarch builds and tests with, only when one is missing.
# Usage: scripts/install-deps.sh [PACKAGE...]   (further Debian packages to install with them)
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache pkg-config g++
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n libgl-dev
  portaudio19-dev libportmidi-dev libsoundtouch-dev libsoxr-dev libsndfile1-dev
  libmpg123-dev libmp3lame-dev libtwolame-dev libcdio-paranoia-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libburn-dev libisofs-dev libgtest-dev libgmock-dev libbenchmark-dev
  qt6-serialport-dev xvfb xauth fonts-dejavu-core sox ffmpeg libxml2-utils jackd2 lsp-plugins-vst
  # the production test: the editor under a private X server with a window manager, driven
  # through XTest, with German speech as material (xprop waits for the window manager, xwd
  # keeps the screen of a step that hangs)
  openbox xdotool x11-utils x11-apps espeak-ng
  # the German locale definitions, so that the locale-independence tests can build de_DE
  locales
  # the XML reader's parser (project files of an hour's edit load in a fraction of a second)
  libexpat1-dev
  # the linker the build uses when present (a fraction of the GNU linker's time)
  mold
  # the compiler of the AddressSanitizer tree, its sanitizer runtimes, and the symbolizer that
  # puts file and line into their reports
  clang libclang-rt-14-dev llvm
)
# Extra packages asked for by the caller (the benchmark script adds its reference tools).
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
