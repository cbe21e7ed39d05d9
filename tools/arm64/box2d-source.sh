#!/bin/sh
# Unpacks Debian's own source of Box2D into DIR (once), for the builds that
# compile Box2D themselves: Debian's arm64 library is built with fused
# multiply-adds, which round differently from x86-64, so replays recorded
# on a desktop would drift on a phone. Built from this source with
# -ffp-contract=off it steps bodies exactly as on x86-64.
#   tools/arm64/box2d-source.sh DIR     prints DIR/box2d-<version>
set -e
dir="$1"
[ -n "$dir" ] || { echo "usage: $0 DIR" >&2; exit 2; }
found=$(ls -d "$dir"/box2d-*/ 2>/dev/null | head -n 1)
if [ -n "$found" ] && [ -f "$found/CMakeLists.txt" ]; then echo "${found%/}"; exit 0; fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# A private apt configuration with the source entry of the machine's own
# Debian suite, so the machine's apt setup is left as it is.
apt="$dir/apt"
mkdir -p "$apt/lists/partial" "$apt/parts"
. /etc/os-release
uri=$(grep -h -m 1 '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 | awk '{print $2}')
[ -n "$uri" ] || uri=http://deb.debian.org/debian
cat > "$apt/parts/source.sources" <<SRC
Types: deb-src
URIs: $uri
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
opts="-o Dir::Etc::SourceParts=$apt/parts -o Dir::Etc::SourceList=/dev/null -o Dir::State::Lists=$apt/lists"
apt-get $opts update -qq >&2
(cd "$dir" && apt-get $opts source -qq box2d >&2)
found=$(ls -d "$dir"/box2d-*/ | head -n 1)
echo "${found%/}"
