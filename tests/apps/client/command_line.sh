#!/usr/bin/env bash
# client_command_line <client> <sample-content>: the client's command line and its exit codes.
set -uo pipefail
client=$1 content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
# expect <code> <text in the output> <arguments...>
expect() {
  local want=$1 text=$2
  shift 2
  "$client" --data "$work/data" --cache "$work/cache" "$@" >"$work/out" 2>&1
  local got=$?
  if [ "$got" != "$want" ] || ! grep -qF -- "$text" "$work/out"; then
    echo "FAIL: client $* -> exit $got (want $want, text \"$text\"):"
    tail -5 "$work/out"
    fails=$((fails + 1))
  fi
}
expect 0 "--frames N" --help
expect 0 "client 0.1" --version
for bad in "--frames -5" "--frames 1e3" "--frames 5abc" "--frames 99999999999999999999" "--fps fast" \
           "--bogus" "--frames" "--dpi 0" "--settings $work/none.settings"; do
  # shellcheck disable=SC2086
  expect 2 "usage: client" $bad
done
expect 1 "no content at $work/nowhere" --content "$work/nowhere" --frames 1
mkdir -p "$work/empty"
expect 2 "usage: client" --version-server "host/path"
expect 2 "usage: client" --remote-catalog "ftp://example.org/catalog.json"
# No content catalog: the first screen ends on its error panel.
expect 1 "the game did not start: content catalog: catalog initialisation failed" \
  --content "$work/empty" --frames 30
# The version server cannot be reached.
expect 1 "the game did not start: 游戏初始化失败" --content "$content" --version-server "http://127.0.0.1:1" \
  --frames 120 --fps 240
grep -v IHotFixService "$content/Plugin.native.xml" >"$work/no-module.xml"
expect 1 "the game did not start: client: no game-rules module is configured" \
  --content "$content" --plugin-config "$work/no-module.xml" --frames 600 --fps 240
# One byte of the packaged game-rules image inside its start-up code module changed: refused
# before it loads.
cp -r "$content" "$work/tampered"
module="$work/tampered/Contentorix/code/Hotfix.dll.bytes"
byte=$(od -An -tu1 -j100 -N1 "$module" | tr -d ' ')
printf "\\$(printf '%03o' $(((byte + 1) % 256)))" | dd of="$module" bs=1 seek=100 conv=notrunc status=none
expect 1 "the game did not start: 加载热更 DLL 失败 (DLL_Hotfix)" \
  --content "$work/tampered" --frames 600 --fps 240
expect 0 "client: stopped after 600 frames" --content "$content" --frames 600 --fps 240
# The sample module's sproto message goes to the client's loopback server and its answer comes back,
# decoded into the module's own message class.
expect 0 'a request of tag 1, Hotfix.Hello {id = 42, text = "hello from the Lua module"}' \
  --content "$content" --sample-server loopback --frames 600 --fps 240
expect 0 "the sproto message is not sent" --content "$content" --frames 60 --fps 240
expect 2 "--sample-server takes" --sample-server nowhere
[ "$fails" = 0 ] && echo "client command line: all cases passed"
exit "$fails"
