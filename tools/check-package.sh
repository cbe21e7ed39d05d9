#!/bin/sh
# Checks a .deb of the game without installing it: its files are only what
# runs, its dependencies are named, and the game it holds, unpacked into a
# scratch root, plays a level from another folder (as `dpkg -i` would place
# it: /usr/bin/hopvault, /usr/lib/hopvault/libmain.so, /usr/share/hopvault).
#   tools/check-package.sh BUILD/hopvault_<version>_<arch>.deb
set -e
deb="$1"
[ -f "$deb" ] || { echo "check-package: no package \"$deb\"" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb --field "$deb" Package Version Depends
dpkg-deb -x "$deb" "$scratch/root"
if dpkg-deb -c "$deb" | grep -E '\.replay$|/sketches/|\.tiled-project$|objecttypes\.json$'; then
  echo "check-package: the package holds test or authoring files" >&2
  exit 1
fi
for f in "$scratch/root/usr/bin/hopvault" "$scratch/root/usr/lib/hopvault/libmain.so"; do
  if file "$f" | grep -q "not stripped"; then echo "check-package: $f is not stripped" >&2; exit 1; fi
done
mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$scratch/root/usr/bin/hopvault" --headless --scene SpringEasy1 \
  --frames 600 --data-dir "$scratch/data" --snapshot shot.json
grep -q '"scene":"SpringEasy1"' shot.json
echo "check-package: $(basename "$deb"): $(du -sh "$scratch/root" | cut -f1) installed; the game runs a level from another folder"
