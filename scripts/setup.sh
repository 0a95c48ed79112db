#!/bin/sh
# Installs what building, running and testing Quib need on Debian 12.
set -e
PACKAGES="g++ cmake ninja-build pkg-config libfmt-dev qt6-base-dev qt6-base-dev-tools
  libxkbcommon-dev libssl-dev openssl libgtest-dev libgmock-dev libbenchmark-dev python3
  xvfb xauth x11-apps imagemagick fonts-dejavu-core fonts-noto-cjk fonts-noto-color-emoji ngircd inspircd dante-server libsecret-1-dev
  gnome-keyring dbus-daemon dbus-bin libglib2.0-bin
  irssi tmux weechat-headless weechat-plugins clang libclang-rt-14-dev
  finger fingerd socat netcat-openbsd xdotool"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing ||
  { $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends $missing; }
