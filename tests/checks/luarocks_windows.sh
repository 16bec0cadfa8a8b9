#!/bin/sh
# luarocks_windows.sh WINE VERSION LUA_EXE LUA_DLL RUNNER_EXE RUNNER_DLL LFS_DIR
#   LUAROCKS_SRC 7ZA SHIM SERVER MODULE SOURCE_DIR [WRONG_SERVER]
# Windows LuaRocks (LUAROCKS_SRC, run by a copy of RUNNER_EXE and RUNNER_DLL,
# with lfs from LFS_DIR, 7ZA and the Wine SHIM, and --lua-version VERSION),
# for a copy of LUA_EXE and LUA_DLL as a user's Lua VERSION (the runner's
# files, where they are the same), offline, with SERVER as its only rocks
# server, into a fresh tree:
# - `install util-windows` installs it and LuaSocket, with no compiler;
# - in the paths `luarocks path` gives, util.windows, its version, mime.core,
#   socket.core with a UDP and a TCP round trip on 127.0.0.1, and
#   LuaSocket's own test/mimetest.lua in the installed tree;
# - `pack util-windows` gives back a rock whose DLL is MODULE, byte for byte;
# - a LuaSocket the user installs later (revision 2, from a server of its own)
#   replaces ours with no conflict, and both modules still load;
# - `remove util-windows` leaves the tree without the module, and LuaSocket;
# - with WRONG_SERVER, another Lua's rocks: LuaRocks refuses util-windows
#   and LuaSocket at install, and the tree stays as it was.
# What the tests expect the modules to report comes from the environment:
# MODULE_VERSION, MIME_VERSION, SOCKET_VERSION; and LUASOCKET_VERSION names
# our LuaSocket rock's release.
set -eu
. "$(dirname "$0")/checks.sh"
wine=$1 version=$2 lua_exe=$3 lua_dll=$4 runner_exe=$5 runner_dll=$6 lfs_dir=$7
luarocks_src=$8 sevenzip=$9 shim=${10} server=${11} module=${12} source_dir=${13} wrong=${14:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The user's Lua: lua.exe and its DLL alone, so that nothing else is found
# beside it.
mkdir "$scratch/lua" "$scratch/runner" "$scratch/tree" "$scratch/packed"
cp "$lua_exe" "$lua_dll" "$scratch/lua/"
cp "$runner_exe" "$runner_dll" "$scratch/runner/"
lua_dir=$(w "$scratch/lua")
# rocks_servers as a string: an empty table would bring LuaRocks' remote
# servers back; --only-server names the one it may use.
config() {  # TREE OUT
  cat > "$2" <<CONFIG
lua_interpreter = "lua.exe"
variables = {
  LUA_DIR = [[$lua_dir]], LUA_BINDIR = [[$lua_dir]],
  LUA_INCDIR = [[$lua_dir]], LUA_LIBDIR = [[$lua_dir]],
  SEVENZ = [["$(w "$sevenzip")"]],
}
rocks_trees = { { name = "test", root = [[$(w "$1")]] } }
rocks_servers = [[$(w "$server")]]
CONFIG
}
config "$scratch/tree" "$scratch/config.lua"
export LUA_INIT="@$(w "$shim")" LUAROCKS_TEST_SEED=$$
export LUA_PATH="$(w "$luarocks_src")\\?.lua;;"
export LUA_CPATH="$(w "$lfs_dir")\\?.dll;;"
export LUAROCKS_CONFIG
LUAROCKS_CONFIG=$(w "$scratch/config.lua")
luarocks() {
  status=0
  output=$("$wine" "$scratch/runner/lua.exe" "$(w "$luarocks_src")\\bin\\luarocks" \
    --lua-version "$version" "$@" 2>&1) || status=$?
  printf '%s\n' "$output" | tr -d '\r'
  return "$status"
}
# An install, its output in $out and $scratch/last, its status in
# $install_status. Under load, Wine now and then fails to start the 7za that
# LuaRocks runs ("Failed unpacking rock file"): that is Wine's fault.
install() {
  install_status=0
  luarocks "$@" > "$scratch/last" 2>&1 || install_status=$?
  if evidence=$(grep -m 1 "^Error: Failed unpacking rock file" "$scratch/last"); then
    wine_fault "LuaRocks: $evidence"
  fi
  out=$(cat "$scratch/last")
}
# Lua in the tree's paths: `luarocks path` gives them as SET lines, which
# LuaRocks 3.8 prints as SET NAME=VALUE, and 3.13 as SET "NAME=VALUE".
# The value is what README.txt tells a user to keep: what follows the first
# "=", without the closing " of the quoted form.
paths=$(luarocks path)
set_value() {  # NAME: its value in the SET lines
  printf '%s\n' "$paths" | sed -n "s/^SET \"$1=\\(.*\\)\"\$/\\1/p; s/^SET $1=//p"
}
tree_path=$(set_value LUA_PATH)
tree_cpath=$(set_value LUA_CPATH)
in_tree() {  # CHUNK: runs it in the user's Lua with the tree's paths
  env LUA_PATH="$tree_path" LUA_CPATH="$tree_cpath" "$wine" "$scratch/lua/lua.exe" -e "$1" 2>&1 |
    tr -d '\r'
}

install --only-server="$(w "$server")" install util-windows
printf "%s\n" "$out"
says() { printf "%s\n" "$out" | grep -q "$1"; }
check "util-windows installed" says "^util-windows .* is now installed"
check "luasocket installed with it" says "^luasocket .* is now installed"
check "the install tried no build" sh -c '! printf "%s\n" "$1" | grep -i "compil\|gcc\|mingw"' - "$out"

got=$(in_tree 'local w = require "util.windows"
  local mime, socket = require "mime.core", require "socket.core"
  io.write(w.version, "|", mime._VERSION, "|", socket._VERSION)')
printf "%s\n" "in the tree: $got"
check "util.windows, mime.core and socket.core in the tree: $got" \
  [ "$got" = "$MODULE_VERSION|$MIME_VERSION|$SOCKET_VERSION" ]

# README.txt's step: the SET lines of `luarocks path`, run in cmd as they
# are printed, and then Lua finds both modules in that window.
{ printf '%s\n' "$paths"; printf '@"%s" -e "%s"\n' "$(w "$scratch/lua/lua.exe")" \
    "io.write(require('util.windows').version, '|', require('mime.core')._VERSION)"; } |
  sed 's/$/\r/' > "$scratch/paths.cmd"
got=$(env -u LUA_INIT -u LUA_PATH -u LUA_CPATH "$wine" "$WINE_CMD" /c "$(w "$scratch/paths.cmd")" 2>&1 |
  tr -d '\r' | tail -n 1)
printf "%s\n" "after the SET lines in cmd: $got"
check "the SET lines of luarocks path, run in cmd: $got" [ "$got" = "$MODULE_VERSION|$MIME_VERSION" ]

# Round trips on 127.0.0.1 only: never off the machine.
got=$(in_tree 'local socket = require "socket"
  local udp_in, udp_out = assert(socket.udp()), assert(socket.udp())
  assert(udp_in:setsockname("127.0.0.1", 0)); udp_in:settimeout(5)
  local _, port = udp_in:getsockname()
  assert(udp_out:sendto("datagram", "127.0.0.1", port))
  local datagram = udp_in:receive()
  local server = assert(socket.bind("127.0.0.1", 0)); server:settimeout(5)
  local _, tcp_port = server:getsockname()
  local client = assert(socket.connect("127.0.0.1", tcp_port)); client:settimeout(5)
  local peer = assert(server:accept()); peer:settimeout(5)
  assert(client:send("stream\n"))
  io.write(tostring(datagram), " ", tostring(peer:receive()))')
printf "%s\n" "round trips: $got"
check "UDP and TCP round trips on 127.0.0.1: $got" [ "$got" = "datagram stream" ]

# Our LuaSocket rock, of its release LUASOCKET_VERSION (3.1.0).
socket=$LUASOCKET_VERSION
ours=$(ls "$server"/luasocket-"$socket"-1.*.rock)
rock_dir=$scratch/tree/lib/luarocks/rocks-$version/luasocket/$socket-1
if [ -f "$rock_dir/test/mimetest.lua" ]; then
  got=$(cd "$rock_dir/test" && LUA_PATH=$tree_path LUA_CPATH=$tree_cpath \
    "$wine" "$scratch/lua/lua.exe" mimetest.lua 2>&1 | tr -d '\r') || true
  echo "$got" | tail -n 1
  check "LuaSocket's mimetest.lua: $got" sh -c 'echo "$1" | grep -q "^done in "' - "$got"
else
  fail "no test/mimetest.lua in the installed LuaSocket"
fi

# Packs the installed module, and takes its DLL out of the rock, which must
# hold a rockspec.
(cd "$scratch/packed" && luarocks pack util-windows) | tail -n 1
rock=$(ls "$scratch"/packed/*.rock 2>/dev/null | head -n 1)
if [ -n "$rock" ] && "$DEBIAN_PYTHON" -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1]); names = z.namelist()
assert any(n.endswith(".rockspec") for n in names), "no rockspec in the packed rock"
sys.stdout.buffer.write(z.read("lib/util/windows.dll"))' "$rock" > "$scratch/packed.dll"; then
  check "luarocks pack gives back the same windows.dll" cmp "$scratch/packed.dll" "$module"
else
  fail "luarocks pack gave no rock with a rockspec and lib/util/windows.dll"
fi

# A LuaSocket the user installs later, revision 2 from a server of its own.
mkdir "$scratch/later" "$scratch/later-rock"
(cd "$scratch/later-rock" && cmake -E tar xf "$ours")
sed "s/^version = \"$socket-1\"/version = \"$socket-2\"/" "$scratch/later-rock/luasocket-$socket-1.rockspec" \
  > "$scratch/later-rock/luasocket-$socket-2.rockspec"
entries=$(cd "$scratch/later-rock" && find . -type f ! -name rock_manifest ! -name 'luasocket-*.rockspec' |
  sed 's|^\./||' | while read -r f; do printf '%s=%s\n' "$f" "$scratch/later-rock/$f"; done)
later_rock=$scratch/later/$(basename "$ours" | sed "s/$socket-1/$socket-2/")
# shellcheck disable=SC2086
env -u LUA_INIT "$DEBIAN_PYTHON" "$source_dir/tools/make_rock.py" "$later_rock" "$source_dir" \
  luasocket-$socket-2.rockspec="$scratch/later-rock/luasocket-$socket-2.rockspec" $entries
# Debian's own luarocks-admin, with none of the Windows LuaRocks' settings.
env -u LUA_INIT -u LUA_PATH -u LUA_CPATH -u LUAROCKS_CONFIG sh "$source_dir/tools/make_manifest.sh" \
  "$scratch/later" "$version"
install --only-server="$(w "$scratch/later")" install luasocket
printf "%s\n" "$out" | tail -n 2
check "the user's LuaSocket installed" says "^luasocket $socket-2 is now installed"
check "the user's LuaSocket, with no conflict: $(cat "$scratch/last")" \
  sh -c '! grep -qi "conflict\|warning\|error" "$1"' - "$scratch/last"
got=$(in_tree 'io.write(require("util.windows").version, "|", require("mime.core")._VERSION)')
check "after the user's LuaSocket: $got" [ "$got" = "$MODULE_VERSION|$MIME_VERSION" ]

out=$(luarocks remove util-windows) || true
printf "%s\n" "$out" | tail -n 1
util_dir=$scratch/tree/lib/lua/$version/util
check "remove leaves no module: $(ls "$util_dir" 2>/dev/null)" \
  sh -c '[ ! -e "$1" ] || [ -z "$(ls -A "$1")" ]' - "$util_dir"
got=$(in_tree 'io.write(tostring(pcall(require, "util.windows")), "|", require("mime.core")._VERSION)')
check "after remove, util.windows no longer loads and LuaSocket stays: $got" \
  sh -c 'case "$1" in false*"|$2") ;; *) exit 1 ;; esac' - "$got" "$MIME_VERSION"

if [ -n "$wrong" ]; then
  # Another Lua's rocks, util-windows and LuaSocket, by name from that
  # Lua's folder, which offers its manifest to that Lua alone, and as rock
  # files, each of which names its own Lua: LuaRocks refuses each, and the
  # tree stays as it was.
  mkdir "$scratch/wrong"
  config "$scratch/wrong" "$scratch/wrong.lua"
  LUAROCKS_CONFIG=$(w "$scratch/wrong.lua")
  before=$(cd "$scratch/wrong" && find . -type f | sort)
  for rock in util-windows luasocket $(cd "$wrong" && ls ./*.rock); do
    name=${rock#./}
    case $rock in ./*) rock=$(w "$wrong/$name") ;; esac
    install --only-server="$(w "$wrong")" install "$rock"
    out="$out
exit $install_status"
    printf "%s\n" "$out"
    after=$(cd "$scratch/wrong" && find . -type f | sort)
    check "another Lua's $name is refused at install" says "^exit [1-9]"
    check "another Lua's $name, refused with LuaRocks' message" \
      says "^Error: .*lua ~> [0-9.]*.*\|^Error: No results matching query were found for Lua $version"
    check "another Lua's $name installs no file: $after" [ "$before" = "$after" ]
  done
fi
checks_done
