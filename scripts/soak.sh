#!/usr/bin/env bash
# The long-session soak of the autopilot, in two runs from fresh data folders:
#  1. under AddressSanitizer and LeakSanitizer (an optimised build with TALVRIX_SANITIZE) it plays
#     LEVELS levels and must exit 0 with no sanitizer report;
#  2. in a normal build it plays LEVELS + 1 levels, and the resident memory sampled when the
#     20th and the LEVELS-th level lines are printed must differ by at most 1 MB (1024 kB).
# Usage: scripts/soak.sh [--asan-build DIR] [--build DIR] [--levels N] [--only asan|rss]
# (the sanitizer build may also be named by $SOAK_ASAN_BUILD)
# Build folders default to build-soak-asan and build-soak beside this script's checkout; each is
# configured and built (the talvrix target only) when it is not built yet or is out of date.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
asan_build="${SOAK_ASAN_BUILD:-$root/build-soak-asan}"
build="$root/build-soak"
levels=200
only=""
jobs="${SOAK_BUILD_JOBS:-4}"
while [ $# -gt 0 ]; do
  case "$1" in
    --asan-build) asan_build="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --levels) levels="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) echo "soak.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
if ! [[ "$levels" =~ ^[0-9]+$ ]] || [ "$levels" -lt 21 ]; then
  echo "soak.sh: --levels must be a whole number of at least 21, not '$levels'" >&2
  exit 2
fi
case "$only" in "" | asan | rss) ;; *) echo "soak.sh: --only asan or rss" >&2; exit 2 ;; esac

build_talvrix() {  # folder, extra cmake arguments...
  local dir="$1"
  shift
  mkdir -p "$dir"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" -DTALVRIX_WERROR=ON -DTALVRIX_TESTS=OFF -DTALVRIX_BENCH=OFF "$@" \
      >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
  fi
  cmake --build "$dir" -j"$jobs" --target talvrix >"$dir/build.log" 2>&1 ||
    { tail -n 40 "$dir/build.log" >&2; exit 1; }
}

scratch="$(mktemp -d "${TMPDIR:-/tmp}/talvrix-soak.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
status=0

if [ "$only" != rss ]; then
  # Optimised with debug lines: a sanitizer build at -O0 plays a level in some 20 s.
  build_talvrix "$asan_build" -DTALVRIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  out="$scratch/asan.out"
  err="$scratch/asan.err"
  mkdir -p "$scratch/asan-data"
  started=$SECONDS
  set +e
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
    "$asan_build/app/talvrix" --headless --autoplay --levels "$levels" --seed 1 \
    --data-dir "$scratch/asan-data" >"$out" 2>"$err"
  code=$?
  set -e
  played="$(grep -c '^level [0-9]*: ' "$out" || true)"
  reports="$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$err" || true)"
  echo "soak asan: $played levels played, exit $code, $reports sanitizer report(s)," \
    "$((SECONDS - started)) s"
  if [ "$code" -ne 0 ] || [ "$reports" -ne 0 ] || [ "$played" -ne "$levels" ]; then
    status=1
    cp "$out" "$asan_build/soak.out"
    cp "$err" "$asan_build/soak.err"
    grep -m1 -A30 -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$err" >&2 ||
      tail -n 30 "$err" >&2
    echo "soak asan: FAILED (output kept in $asan_build/soak.out and soak.err)" >&2
  fi
fi

if [ "$only" != asan ]; then
  build_talvrix "$build"
  mkdir -p "$scratch/rss-data"
  started=$SECONDS
  # The program writes through a terminal so that each level line arrives as it is printed and
  # the sample is taken while that level's state is still live; one level more than the figure
  # keeps the process running at the last sample.
  python3 - "$build/app/talvrix" "$scratch/rss-data" "$levels" "$scratch/rss.out" <<'EOF' ||
import os, pty, re, subprocess, sys

program, data, levels, transcript = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
first = 20
primary, secondary = pty.openpty()
proc = subprocess.Popen(
    [program, "--headless", "--autoplay", "--levels", str(levels + 1), "--seed", "1",
     "--data-dir", data],
    stdout=secondary, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
os.close(secondary)

def rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS line")

samples = {}
played = 0
pending = b""
with open(transcript, "wb") as log:
    while True:
        try:
            chunk = os.read(primary, 65536)
        except OSError:  # the terminal closes when the program exits
            break
        if not chunk:
            break
        log.write(chunk)
        pending += chunk
        *lines, pending = pending.split(b"\n")
        for line in lines:
            if re.match(rb"level \d+: ", line):
                played += 1
                if played in (first, levels):
                    samples[played] = rss_kb(proc.pid)
code = proc.wait()
if first not in samples or levels not in samples:
    print(f"soak rss: FAILED, {played} levels played, exit {code}", file=sys.stderr)
    sys.exit(1)
growth = samples[levels] - samples[first]
print(f"soak rss: VmRSS {samples[first]} kB after level {first}, {samples[levels]} kB after "
      f"level {levels} ({growth:+d} kB), {played} levels played, exit {code}")
if code != 0 or growth > 1024:
    print("soak rss: FAILED (more than 1024 kB of growth, or a failed run)", file=sys.stderr)
    sys.exit(1)
EOF
    status=1
  echo "soak rss: $((SECONDS - started)) s"
fi

exit "$status"
