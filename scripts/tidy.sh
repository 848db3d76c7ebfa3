#!/usr/bin/env bash
# clang-tidy over every source of engine/, sdk/, game/ and app/ with the checks of .clang-tidy;
# any finding fails. Uses its own configuration (no precompiled headers, which clang cannot read
# from GCC) and builds nothing but the embedded shader header the renderer includes.
#
#   scripts/tidy.sh [build folder, default: build-tidy]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tidy}
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
  -DTALVRIX_TESTS=OFF -DTALVRIX_BENCH=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
shaders=$(ls engine/gl/shaders/*.glsl | sed "s|^|$PWD/|" | paste -sd ';')
cmake -DOUTPUT="$PWD/$build/engine/generated/engine/gl/GlShaders.h" -DSHADERS="$shaders" \
  -P engine/gl/EmbedShaders.cmake
run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet "$PWD/(engine|sdk|game|app)/" > "$build/tidy.log" 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' "$build/tidy.log" | grep -E "(warning|error):" | sort -u >&2
  echo "tidy: clang-tidy found the above (full output in $build/tidy.log)" >&2
  exit 1
}
echo "tidy: clean"
