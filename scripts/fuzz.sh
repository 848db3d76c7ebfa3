#!/usr/bin/env bash
# Builds the document fuzzers with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz and runs each for a bounded time, seeded with the shipped documents.
# Usage: scripts/fuzz.sh [seconds-per-target, default $FUZZ_SECONDS or 30] [build-folder]
# Fails when any target crashes, hangs, runs out of memory or trips a sanitizer; the input that
# did it is left in <build-folder>/fuzz-findings/<Target>/, the target's output beside it.
set -euo pipefail

seconds="${1:-${FUZZ_SECONDS:-30}}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${2:-$root/build-fuzz}"
jobs="${FUZZ_BUILD_JOBS:-4}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "fuzz.sh: seconds per target must be a whole number >= 1, not '$seconds'" >&2
  exit 2
fi

cc="$(command -v clang-14 || command -v clang || true)"
cxx="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$cc" ] || [ -z "$cxx" ]; then
  echo "fuzz.sh: clang is not installed (scripts/install-deps.sh --ci installs it)" >&2
  exit 2
fi

# The target of each document, and the shipped files that seed it (relative to assets/).
declare -A seeds=(
  [LevelsFuzz]="levels.json"
  [EnemyLevelFuzz]="EnemyLevels/*.json"
  [WallFuzz]="Wall.json"
  [GunModelsFuzz]="GunModels/models.json"
  [MagazineModelsFuzz]="Magazines/models.json"
  [EnemyModelsFuzz]="EnemyModels/models.json"
  [RemoteConfigFuzz]="RemoteConfig/RemoteConfigData.json"
  [ScreenLayoutFuzz]="ui/layout.json"
  [ShopLayoutFuzz]="ui/shop.json"
  [SdkSettingsFuzz]="sdk/settings.json"
  [JsonDocumentFuzz]="sdk/remote_config.json sdk/settings.json Wall.json"
  # No event log ships: the target writes its own sound records before the fuzzer's bytes.
  [EventLogFuzz]=""
  [PrefsStoreFuzz]=""  # builds its own save to patch; no shipped file is a database
)
targets=(LevelsFuzz EnemyLevelFuzz WallFuzz GunModelsFuzz MagazineModelsFuzz EnemyModelsFuzz
         RemoteConfigFuzz ScreenLayoutFuzz ShopLayoutFuzz SdkSettingsFuzz JsonDocumentFuzz EventLogFuzz
         PrefsStoreFuzz)

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVRIX_FUZZ=ON -DTALVRIX_TESTS=OFF -DTALVRIX_BENCH=OFF \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# ASan aborts so that libFuzzer records the input; leaks count as failures too.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The largest shipped document decides how long inputs may grow: the fuzzers start from the
# shipped text, and mutations of a 40 KB document must still fit.
max_len=65536
status=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  # Seeds are copied from assets/ each run, so the corpus never drifts from what ships.
  for pattern in ${seeds[$target]}; do
    for file in "$root"/assets/$pattern; do
      cp "$file" "$corpus/$(echo "${file#"$root"/assets/}" | tr '/' '_')"
    done
  done
  log="$build/fuzz-findings/$target.log"
  echo "== $target: ${seconds}s from $(ls "$corpus" | wc -l) seed(s)"
  if "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    summary+=("$target: ${runs:-?} runs, ${rate:-?} exec/s, no crash")
  else
    status=1
    summary+=("$target: FAILED (see $log and $findings/)")
    tail -n 60 "$log" >&2
  fi
done
printf '%s\n' "${summary[@]}"
if [ "$status" -ne 0 ]; then
  echo "fuzz.sh: a fuzzer found a fault" >&2
fi
exit "$status"
