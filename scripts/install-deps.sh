#!/usr/bin/env bash
# Installs the Debian 12 packages Talvrix builds and runs with. Run as root or with sudo.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libepoxy-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  libspdlog-dev libfmt-dev libcli11-dev libstb-dev libtweeny-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${1:-}" = "--ci" ]; then
  # clang-14 and its runtime (libFuzzer and the sanitizers) build the document fuzzers.
  # desktop-file-utils checks the packaged .desktop file.
  packages+=(clang-format clang-tidy-14 xvfb xauth mesa-utils libgl1-mesa-dri python3 clang-14 libclang-rt-14-dev
    desktop-file-utils
    # The browser build and its test: emscripten, node with npm (web/package-lock.json pins the
    # test's packages) and chromium, run headless with SwiftShader.
    emscripten nodejs chromium)
  # A node from elsewhere brings its own npm; Debian's is installed only where there is none.
  command -v npm > /dev/null 2>&1 || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
