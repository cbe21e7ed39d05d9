#!/bin/sh
# Installs what the arm64 cross build and its run under qemu need, and only
# what is missing: the cross compiler, qemu-user and Debian's arm64 builds
# of the game's libraries (beside the amd64 ones; multiarch). libjack-dev is
# named because apt would otherwise pick the jackd2 alternative for
# SDL_mixer's fluidsynth, which is not co-installable with the amd64 one.
set -e
HOST="g++-aarch64-linux-gnu qemu-user-static"
TARGET="libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libbox2d-dev
libsqlite3-dev libgtest-dev libtheora-dev libogg-dev libvorbis-dev libzip-dev libicu-dev
libjack-dev"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
LOCK="${TMPDIR:-/tmp}/hopvault-apt.lock"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO flock "$LOCK" dpkg --add-architecture arm64
  $SUDO flock "$LOCK" apt-get update -qq
fi
missing=""
for p in $HOST; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
for p in $TARGET; do
  dpkg-query -W -f='${Status}' "$p:arm64" 2>/dev/null | grep -q "ok installed" || missing="$missing $p:arm64"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
$SUDO flock "$LOCK" apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO flock "$LOCK" apt-get install -y -qq --no-install-recommends $missing >/dev/null
