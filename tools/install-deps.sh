#!/bin/sh
# Installs the Debian packages that the build and the tests need, and only
# those that are missing, so repeated runs cost nothing.
set -e
PACKAGES="cmake g++ clang-16 make pkg-config
libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
libbox2d-dev nlohmann-json3-dev libsqlite3-dev libgtest-dev libtheora-dev libogg-dev
libcurl4-openssl-dev libssl-dev libsodium-dev libcpp-httplib-dev libpqxx-dev postgresql libicu-dev
libboost-dev libboost-system-dev nginx openssl curl
xvfb xauth libclang-rt-16-dev python3 clang-tidy-16"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Builds side by side (several checkouts, CI jobs) may install at once: one
# apt run at a time, the others wait for the lock instead of failing on dpkg's.
LOCK="${TMPDIR:-/tmp}/hopvault-apt.lock"
$SUDO flock "$LOCK" apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO flock "$LOCK" apt-get install -y -qq --no-install-recommends $missing >/dev/null
