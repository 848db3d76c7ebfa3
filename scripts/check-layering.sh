#!/usr/bin/env bash
# Keeps two rules of the game's layout (run by CTest as "layering"):
#  - game/scene/ assembles the game and sits above every other game folder: nothing else in
#    game/ includes a header of game/scene/;
#  - the run's flags (game_run, isBlockControl, isFullBullets, isSpawnMapCompleted) and the
#    camera rig's is_active are written only by the hand and the rig themselves; everyone else
#    goes through their operations.
#
#   scripts/check-layering.sh [source folder, default: the checkout holding this script]
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
status=0

if hits=$(grep -rnE '#include[[:space:]]*"game/scene/' game --include='*.h' --include='*.cpp' |
  grep -v '^game/scene/'); then
  echo "check-layering: only game/scene/ may include game/scene/:" >&2
  echo "$hits" >&2
  status=1
fi

# An assignment, not a comparison.
written='[[:space:]]*=[^=]'
check_writers() {
  local pattern=$1 owners=$2 what=$3 hits
  if hits=$(grep -rnE "$pattern$written" game app --include='*.h' --include='*.cpp' |
    grep -vE "^($owners)\.(h|cpp):"); then
    echo "check-layering: $what:" >&2
    echo "$hits" >&2
    status=1
  fi
}
check_writers '\b(game_run|isBlockControl|isFullBullets|isSpawnMapCompleted)' \
  'game/run/HandController' "the run's flags are written outside HandController"
check_writers '\bis_active' 'game/run/CamFollow' "the camera rig's is_active is written outside CamFollow"

[ "$status" -eq 0 ] && echo "check-layering: ok"
exit "$status"
