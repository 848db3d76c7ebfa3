#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a temporary root and plays one
# level from the unpacked files only, so a package that misses its content or font fails here.
#
#   scripts/package-check.sh [build folder, default: build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
(cd "$build" && rm -f talvrix_*.deb && cpack -G DEB > cpack.log) || {
  cat "$build/cpack.log"
  echo "package-check: cpack failed" >&2
  exit 1
}
deb=$(ls "$build"/talvrix_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
info=$(dpkg-deb --info "$deb")
grep -q "Section: games" <<< "$info" || {
  echo "package-check: $deb is not in section games" >&2
  exit 1
}
# The program opens libSDL2 only when a window opens, so dpkg-shlibdeps cannot find it; the
# package must still name it.
grep -qE "^ Depends:.*\blibsdl2-2\.0-0\b" <<< "$info" || {
  echo "package-check: $deb does not depend on libsdl2-2.0-0, which the window needs" >&2
  exit 1
}
dpkg -x "$deb" "$root"
for f in usr/bin/talvrix usr/share/applications/talvrix.desktop \
  usr/share/talvrix/assets/levels.json usr/share/talvrix/assets/fonts/DejaVuSans.ttf; do
  if [ ! -e "$root/$f" ]; then
    echo "package-check: the package has no /$f" >&2
    exit 1
  fi
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$root/usr/share/applications/talvrix.desktop"
fi
bin=$root/usr/bin/talvrix
assets=$root/usr/share/talvrix/assets
"$bin" --assets "$assets" --check-content > /dev/null
"$bin" --assets "$assets" --headless --autoplay --levels 1 --seed 1 --data-dir "$root/data" \
  > "$build/package-play.log" 2>&1 || true
grep -q "^level 1: " "$build/package-play.log" || {
  tail -40 "$build/package-play.log"
  echo "package-check: the unpacked game did not play level 1" >&2
  exit 1
}
echo "package-check: $(basename "$deb") unpacks into a temporary root and plays"
