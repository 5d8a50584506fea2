#!/usr/bin/env bash
# client_installed <cmake> <build-dir> <bindir> <libdir> <samples-dir>: installs the build into a
# scratch prefix (the last three relative to it), moves the prefix elsewhere, and runs the installed
# client from there without a content option: it must find the installed content through its own
# folder, and the project's shared library through its relative run-path, not the build tree's.
# A "content" folder beside the executable still comes first.
set -uo pipefail
cmake=$1 build=$2 bindir=$3 libdir=$4 samples=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

"$cmake" --install "$build" --prefix "$work/staged" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
# Relocated after the install: nothing may point back at the install prefix either.
mv "$work/staged" "$work/moved"
prefix=$work/moved
client=$prefix/$bindir/client

for f in "$bindir/client" "$libdir/librapidjson.so" "$samples/content/Plugin.xml" \
         "$samples/content/Hotfix.dll.bytes" "$samples/content-native/Hotfix.dll.bytes" \
         "$samples/server/content/catalog.json"; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
for t in tav-scramble tav-catalog tav-tables tav-tones tav-mapdata tav-code-module tav-hotfix-image \
         tav-content-server; do
  [ -x "$prefix/$bindir/$t" ] || fail "$t is not installed"
done
for t in tav-scramble tav-catalog tav-tables tav-mapdata; do
  "$prefix/$bindir/$t" --version >/dev/null 2>&1 || fail "the installed $t does not run"
done
# shellcheck disable=SC2016
readelf -d "$client" | grep -qF '[$ORIGIN/' || fail "the client has no run-path relative to its folder"
readelf -d "$client" | grep -qF "$build" && fail "the installed client still names the build tree"
found=$(ldd "$client" | awk '$1 == "librapidjson.so" { print $3 }')
[ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$prefix/$libdir/librapidjson.so")" ] ||
  fail "librapidjson.so is not loaded from the install (ldd: ${found:-not found})"

# run <content folder the client must report> <text of its module>
run() {
  local want=$1 text=$2
  rm -rf "$work/data" "$work/cache"
  (cd / && "$client" --data "$work/data" --cache "$work/cache" --frames 60 --fps 240) >"$work/out" 2>&1
  local got=$?
  [ "$got" = 0 ] || { fail "the installed client exited $got"; tail -20 "$work/out"; }
  grep -qxF "[Log] client: content $want" "$work/out" || { fail "content is not $want"; grep "client:" "$work/out"; }
  grep -qF -- "$text" "$work/out" || { fail "no \"$text\" in the installed client's log"; tail -20 "$work/out"; }
}
run "$prefix/$samples/content" "Hotfix.Game: sample content version 1"
# The build tree's lookup: "content" beside the executable wins (here the native sample's folder).
cp -r "$prefix/$samples/content-native" "$prefix/$bindir/content"
run "$prefix/$bindir/content" "the native module is running"
[ "$fails" = 0 ] && echo "installed client: all cases passed"
exit "$fails"
