#!/usr/bin/env bash
# client_boot_update <client> <content-server> <sample-content> <server-root>: the README's run
# end to end: the development server on a free loopback port, the client booting through the
# first screen, finding version 2 of the sample content, downloading it and running its module;
# then the same data folder once more (nothing left to download), and the update prompt.
set -uo pipefail
client=$1 server=$2 content=$3 root=$4
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
fails=0

start_server() {  # <version answer>
  [ -n "$pid" ] && { kill "$pid"; wait "$pid" 2>/dev/null; }
  rm -f "$work/port"
  "$server" --root "$root" --port-file "$work/port" --version-answer "$1" >"$work/server.log" 2>&1 &
  pid=$!
  for _ in $(seq 200); do [ -s "$work/port" ] && break; sleep 0.05; done
  base="http://127.0.0.1:$(cat "$work/port")"
}
# run <want exit> <texts...>: one client run against the server; every text must be in its log.
run() {
  local want=$1
  shift
  "$client" --content "$content" --data "$work/data" --cache "$work/cache" --frames 600 --fps 240 \
    --version-server "$base" --remote-catalog "$base/content/catalog.json" >"$work/out" 2>&1
  local got=$?
  [ "$got" = "$want" ] || { echo "FAIL: exit $got, want $want"; tail -20 "$work/out"; fails=$((fails + 1)); }
  for text in "$@"; do
    grep -qF -- "$text" "$work/out" || { echo "FAIL: no \"$text\" in the client's log"; fails=$((fails + 1)); }
  done
}

start_server ok
run 0 "服务器检查到 1 个 Catalog 需要更新" "正在下载: " "下载成功！" "热更 DLL 加载成功: DLL_Hotfix, Hotfix, Version=2" \
  "主场景加载成功" "Hotfix.Game: sample content version 2" "made PanelV2"
grep -qF "version check from application/x-www-form-urlencoded: {\"version\":\"1.0.0\"}" "$work/server.log" ||
  { echo "FAIL: the server saw no version check"; cat "$work/server.log"; fails=$((fails + 1)); }
run 0 "服务器检查到 0 个 Catalog 需要更新" "没有需要更新的 Catalog，直接加载程序集和场景" "Hotfix.Game: sample content version 2"
grep -qF "正在下载" "$work/out" && { echo "FAIL: the second start downloaded again"; fails=$((fails + 1)); }
start_server needdownload
run 1 "the game did not start"
grep -qF "Hotfix.Game.Initialize" "$work/out" && { echo "FAIL: the module ran despite the update prompt"; fails=$((fails + 1)); }
[ "$fails" = 0 ] && echo "client boot and update: all cases passed"
exit "$fails"
