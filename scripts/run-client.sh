#!/usr/bin/env bash
# Installs what is missing, builds the client and runs it on the bundled sample content, booting
# through the first screen against the development content server (tools/content-server): the
# server starts on a free loopback port for the run, serving version 2 of the sample content,
# and stops after it. The client's downloads go to a fresh data folder that is removed after the
# run, so every run shows the update (pass --data DIR to keep one).
#   --offline as the first argument: no server; the client starts from its packaged content.
#   TAV_VERSION_ANSWER=needdownload|err:TEXT: what the server's version check answers (default ok).
# Other arguments go to the client (for example: --frames 300).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
"$root/scripts/install-deps.sh"
# The client, the content server and the sample content only (build preset "client"), in the
# README's build folder.
TAV_BUILD_PRESET=client "$root/scripts/build.sh" release

offline=0
if [ "${1:-}" = "--offline" ]; then
  offline=1
  shift
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tav-run.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

args=(--content "$build/samples/content" --data "$work/data")
if [ "$offline" = 0 ]; then
  "$build/tools/content-server/tav-content-server" --root "$build/samples/server" --port-file "$work/port" \
    --version-answer "${TAV_VERSION_ANSWER:-ok}" > "$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
    sleep 0.05
  done
  [ -s "$work/port" ] || { echo "run-client: the content server did not start" >&2; exit 1; }
  base="http://127.0.0.1:$(cat "$work/port")"
  echo "run-client: content server at $base (sample content version 2)"
  args+=(--version-server "$base" --remote-catalog "$base/content/catalog.json")
fi
status=0
"$build/apps/client/client" "${args[@]}" "$@" || status=$?
exit "$status"
