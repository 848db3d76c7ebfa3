#!/usr/bin/env bash
# Window smoke test: plays in a real window under Xvfb with Mesa's software renderer, takes
# screenshots and fails when one is blank or nearly one colour, or when a frame takes longer than
# a generous bound. The autopilot's walk is played with sound, recorded by SDL's disk audio driver
# and checked: nothing may reach full scale, and the guns' loading, their first hits and the win
# screen must be heard. The screenshots stay in <build>/smoke-window/ for the CI artefacts (the
# recording, ~150 MB, only when its check fails).
#
#   scripts/smoke-window.sh [--demo-only | --no-autoplay] [build folder, default: build]
#
# --demo-only checks just the renderer's demo scene; --no-autoplay adds a frame of the game but
# not the autopilot's walk through the ten named moments (CI runs the whole walk: ~5,800 frames
# of software rendering, a few minutes). Frame bounds are generous for slow machines.
set -euo pipefail
cd "$(dirname "$0")/.."
demo_only=0
autoplay=1
case "${1:-}" in
  --demo-only) demo_only=1; autoplay=0; shift ;;
  --no-autoplay) autoplay=0; shift ;;
esac
build=${1:-build}
bin=$build/app/talvrix
if [ ! -x "$bin" ]; then
  echo "smoke-window: $bin is missing; build the talvrix target first" >&2
  exit 1
fi
out=$build/smoke-window
rm -rf "$out"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy TALVRIX_DATA_DIR=$data
run() {
  local name=$1
  shift
  echo "== $name: talvrix $*"
  # One seed, so that the autopilot walks the same way (and reaches every moment) on every run.
  xvfb-run -a -s "-screen 0 1080x1920x24" "$bin" --seed 1 "$@" > "$out/$name.log" 2>&1 || {
    cat "$out/$name.log"
    echo "smoke-window: talvrix $* failed" >&2
    exit 1
  }
}

pictures=()
logs=()
run demo --demo-scene --screenshot "$out/demo.png" --frames 120
pictures+=("$out/demo.png")
logs+=(--log "$out/demo.log")

if [ "$demo_only" = 0 ]; then
  run game --screenshot "$out/game.png" --frames 240
  pictures+=("$out/game.png")
  logs+=(--log "$out/game.log")
  # Without a connection the no-connection popup covers the game.
  run offline --offline --screenshot "$out/offline.png" --frames 300
  pictures+=("$out/offline.png")
  logs+=(--log "$out/offline.log")
fi
if [ "$autoplay" = 1 ]; then
  # The disk driver writes the mix as the device gets it (32-bit float stereo at 44.1 kHz, no
  # header), paced about as a sound card would be.
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out/autoplay.raw
  run autoplay --autoplay --screenshot "$out/moments"
  export SDL_AUDIODRIVER=dummy
  unset SDL_DISKAUDIOFILE
  logs+=(--log "$out/autoplay.log")
  for moment in home collecting loading shooting wall win shop unlock lose settings video rate; do
    if [ ! -f "$out/moments/$moment.png" ]; then
      echo "smoke-window: the autopilot run wrote no $moment.png" >&2
      exit 1
    fi
    pictures+=("$out/moments/$moment.png")
  done
fi

failed=0
python3 scripts/check-screenshots.py --max-frame-ms 2500 --max-first-frame-ms 8000 "${logs[@]}" \
  "${pictures[@]}" || failed=1
if [ "$autoplay" = 1 ]; then
  if python3 scripts/check-audio.py --log "$out/autoplay.log" --moment loading \
    --moment shooting --moment win "$out/autoplay.raw"; then
    rm -f "$out/autoplay.raw"
  else
    failed=1
  fi
fi
[ "$failed" = 0 ] || exit 1
echo "== smoke-window ok: $out"
