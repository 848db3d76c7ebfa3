#!/usr/bin/env bash
# Installs what is missing, builds everything warning-free and runs the whole test suite (all
# but the long soak and fuzz checks).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVRIX_WERROR=ON > /dev/null
cmake --build build -j "$(nproc)"
# The long checks (soak, fuzzers) run in CI: ctest --test-dir build -L long
ctest --test-dir build --output-on-failure -j "$(nproc)" -LE long
