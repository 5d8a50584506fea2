#!/usr/bin/env bash
# build.sh <build-dir> [cmake args...]: configures (once) and builds everything with Ninja.
# TAV_JOBS sets the number of parallel compile jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?build dir}; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" --parallel "${TAV_JOBS:-$(nproc)}"
