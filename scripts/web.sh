#!/usr/bin/env bash
# The browser build of the game.
#
#   scripts/web.sh build              emscripten build into build-web/ (site in build-web/site)
#   scripts/web.sh serve [--lan] [--port N]
#                                     serve the site on http://localhost:8080/ (--lan: also to
#                                     phones on the local network, over plain HTTP)
#   scripts/web.sh test               the browser test in headless chromium (screenshots and the
#                                     measured figures in build-web/browser-test/)
#   scripts/web.sh bench              the benchmarks: download size, first home frame, a level
#                                     native against wasm, frame times while five guns fire
#
# TALVRIX_WEB_BUILD sets the build folder, WEB_JOBS the build's parallel jobs, CHROMIUM the
# browser (default: chromium on PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TALVRIX_WEB_BUILD:-build-web}
jobs=${WEB_JOBS:-$(nproc)}
# emscripten's tools need Debian's node modules when the machine's node is another one.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

need() {
  if ! command -v "$1" > /dev/null 2>&1; then
    echo "web: $1 is missing: $2" >&2
    exit 1
  fi
}

npm_ready() {
  need node "install nodejs (scripts/install-deps.sh --ci)"
  need npm "install npm (scripts/install-deps.sh --ci)"
  # The lockfile pins every package; nothing is built or downloaded besides them.
  if [ ! -f web/node_modules/.package-lock.json ] ||
    [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  fi
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  build)
    need emcmake "install emscripten (scripts/install-deps.sh --ci)"
    npm_ready
    mkdir -p "$build"
    launch=()
    if command -v ccache > /dev/null 2>&1; then
      launch=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALVRIX_WERROR=ON "${launch[@]}" \
      > "$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
    cmake --build "$build" -j "$jobs"
    echo "web: the site is in $build/site"
    ;;
  serve)
    need node "install nodejs (scripts/install-deps.sh --ci)"
    exec node web/test/serve.mjs --root "$build/site" "$@"
    ;;
  test)
    npm_ready
    browser=${CHROMIUM:-chromium}
    need "$browser" "install chromium (scripts/install-deps.sh --ci) or name the browser in CHROMIUM"
    if [ ! -f "$build/site/index.html" ]; then
      echo "web: $build/site holds no built site; run scripts/web.sh build first" >&2
      exit 1
    fi
    CHROMIUM=$(command -v "$browser") exec node web/test/browser-test.mjs --site "$build/site" \
      --out "$build/browser-test" "$@"
    ;;
  bench)
    npm_ready
    browser=${CHROMIUM:-chromium}
    need "$browser" "install chromium (scripts/install-deps.sh --ci) or name the browser in CHROMIUM"
    CHROMIUM=$(command -v "$browser") exec node web/test/bench.mjs --build "$build" "$@"
    ;;
  *)
    echo "usage: scripts/web.sh build | serve [--lan] [--port N] | test | bench" >&2
    exit 2
    ;;
esac
