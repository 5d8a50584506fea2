#!/usr/bin/env bash
# Installs what is missing, builds the client and runs it on the bundled sample content.
# Extra arguments go to the client (for example: --frames 300).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$root/build/release/apps/client/client" --content "$root/build/release/samples/content" "$@"
