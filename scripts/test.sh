#!/usr/bin/env bash
# Installs what is missing, builds everything (preset "release", in build/release) and runs every
# test. Arguments go to ctest (for example: -R client_).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release
cd "$root"
ctest --preset release --parallel "$(nproc)" "$@"
