#!/usr/bin/env bash
# fuzz.sh [build-dir] [seconds] [harness...]: runs the libFuzzer harnesses built in <build-dir>
# (configured with TAV_FUZZ=ON) for [seconds] each (default 5), every one on a scratch copy of
# its seed corpus fuzz/corpus/<harness>, so the repository's corpus stays as it is. Inputs that
# crash land in <build-dir>/fuzz/artifacts/. Without harness names, all of them run.
# Without a build folder (the first argument is not a folder), the harnesses are built first with
# the "fuzz" preset (scripts/build.sh fuzz) and run from build/fuzz.
# Extra libFuzzer flags go in TAV_FUZZ_FLAGS (for example "-jobs=3 -workers=3").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ] && [ -d "$1" ]; then
  dir=$(cd "$1" && pwd)
  shift
else
  "$root/scripts/build.sh" fuzz
  dir="$root/build/fuzz"
fi
secs=${1:-5}
[ $# -ge 1 ] && shift
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for c in "$root"/fuzz/corpus/*/; do names+=("$(basename "$c")"); done
fi
artifacts="$dir/fuzz/artifacts"
mkdir -p "$artifacts"
failed=()
for n in "${names[@]}"; do
  exe=$(find "$dir" -name "fuzz_$n" -type f -executable | head -1)
  [ -n "$exe" ] || { echo "fuzz: no harness fuzz_$n in $dir (build the 'fuzzers' target)"; exit 2; }
  work=$(mktemp -d)
  mkdir "$work/corpus"
  cp "$root/fuzz/corpus/$n"/* "$work/corpus/"
  echo "-- fuzz_$n: ${secs}s on $(ls "$work/corpus" | wc -l) seeds"
  # In the scratch folder, where libFuzzer's per-job logs go too.
  # shellcheck disable=SC2086
  if (cd "$work" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions="$root/fuzz/ubsan.supp" \
      "$exe" -max_total_time="$secs" -timeout=20 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$n-" ${TAV_FUZZ_FLAGS:-} corpus >run.log 2>&1); then
    grep -hE "^stat::number_of_executed_units|^Done" "$work"/*.log | tail -2 || true
  else
    tail -40 "$work/run.log"
    for l in "$work"/fuzz-*.log; do [ -f "$l" ] && grep -A30 "ERROR:" "$l" | head -40; done
    failed+=("$n")
  fi
  rm -rf "$work"
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $artifacts)"
  exit 1
fi
echo "fuzz: ${#names[@]} harnesses, no failures"
