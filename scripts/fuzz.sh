#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/*.cpp) with clang in build-fuzz and runs each for
# FUZZ_SECONDS (default 60) on its corpus; fails when a target finds a crash. Without clang it
# does nothing. Seeds come from fuzz/seeds/<target>/ and a dictionary from fuzz/<target>.dict.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz: clang not found, skipped"
  exit 0
fi
seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc)

targets=()
for src in fuzz/*.cpp; do
  [ -e "$src" ] && targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAMBREL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
mkdir -p build-fuzz/artifacts
status=0
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-")
  [ -f "fuzz/$t.dict" ] && args+=(-dict="fuzz/$t.dict")
  dirs=("$corpus")
  [ -d "fuzz/seeds/$t" ] && dirs+=("fuzz/seeds/$t")
  log=build-fuzz/$t.log
  echo "fuzz: $t for ${seconds}s"
  if "build-fuzz/$t" "${args[@]}" "${dirs[@]}" >"$log" 2>&1; then
    grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -1 || true
  else
    tail -n 60 "$log"
    echo "fuzz: $t FAILED (log $log, inputs in build-fuzz/artifacts/)"
    status=1
  fi
done
exit $status
