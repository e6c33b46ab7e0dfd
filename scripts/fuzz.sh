#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang in their own build folder and runs each on
# its seed corpus for SECONDS seconds (default 20), all at once; a finding is kept as a
# crash-*/timeout-* file in the output folder and makes the script fail.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     (environment: FUZZ_BUILD, FUZZ_OUT, FUZZ_JOBS)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
out=${FUZZ_OUT:-$build/findings}
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do harnesses+=("$(basename "$dir")"); done
fi

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON \
  -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
ninja -C "$build" -j "${FUZZ_JOBS:-6}" "${targets[@]}"

mkdir -p "$out"
pids=()
for h in "${harnesses[@]}"; do
  # New inputs go to a scratch corpus; the committed seeds are only read.
  work="$out/$h/corpus"
  mkdir -p "$work"
  "$build/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/$h/" -print_final_stats=1 "$work" "fuzz/corpus/$h" >"$out/$h.log" 2>&1 &
  pids+=($!)
done
passed=0
failed=0
for i in "${!harnesses[@]}"; do
  if wait "${pids[$i]}"; then
    passed=$((passed + 1))
    echo "fuzz ${harnesses[$i]}: no finding in ${seconds} s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/${harnesses[$i]}.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz ${harnesses[$i]}: FINDING, see $out/${harnesses[$i]}.log and $out/${harnesses[$i]}/" >&2
    tail -n 40 "$out/${harnesses[$i]}.log" >&2
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
