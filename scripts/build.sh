#!/usr/bin/env bash
# build.sh <preset|build-dir> [cmake args...]: configures (once) and builds with Ninja.
#   A preset of CMakePresets.json (release, asan, tsan, clang, fuzz, dist) builds in build/<preset>
#   as the preset says; [cmake args] are added to its first configure. TAV_BUILD_PRESET names another
#   build preset of the same configuration to build instead (run-client.sh: "client", the client and
#   the samples only).
#   A folder (a path with a "/") is configured with Ninja and [cmake args] only.
# TAV_JOBS sets the number of parallel compile jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:?preset or build dir}; shift
jobs=${TAV_JOBS:-$(nproc)}
if [[ "$what" == */* ]]; then
  if [ ! -f "$what/build.ninja" ]; then
    cmake -S "$root" -B "$what" -G Ninja "$@"
  fi
  cmake --build "$what" --parallel "$jobs"
  exit
fi
cd "$root"
if [ ! -f "build/$what/build.ninja" ]; then
  cmake --preset "$what" "$@"
fi
cmake --build --preset "${TAV_BUILD_PRESET:-$what}" --parallel "$jobs"
