#!/bin/sh
# luarocks_windows.sh WINE VERSION LUA_EXE LUA_DLL SERVER MODULE SOURCE_DIR WRONG_SERVER
#   README FIRST exe LUAROCKS_EXE OTHER_WIDTH_EXE OTHER_WIDTH_MODULE
#   | README FIRST sources RUNNER_EXE RUNNER_DLL LFS_DIR LUAROCKS_SRC 7ZA SHIM
# Windows LuaRocks for a copy of LUA_EXE and LUA_DLL as a user's Lua VERSION,
# offline, with SERVER as its only rocks server, into a fresh tree, each
# command as README, the zip's README.txt, prints it, typed into cmd by a
# user "Ann Lee" whose Lua is in the folder README names: "exe",
# the stand-alone LUAROCKS_EXE as a user runs it, which finds that Lua by
# --lua-dir, `luarocks config lua_dir` or the PATH; or "sources", LuaRocks'
# Lua code LUAROCKS_SRC run by a copy of RUNNER_EXE and RUNNER_DLL (the
# user's Lua's files, where they are the same) with lfs from LFS_DIR, 7ZA,
# the Wine SHIM that packaging/README.txt gives install.bat's LuaRocks as
# LUA_INIT, and --lua-version VERSION. Each then, with no compiler:
# - README's `install util-windows`, from the rocks folder in the user's
#   Downloads folder, installs it and LuaSocket into %APPDATA%\luarocks,
#   with no compiler, and `luarocks show` names its version;
# - in the paths `luarocks path` gives, util.windows, its version, mime.core,
#   socket.core with a UDP and a TCP round trip on 127.0.0.1, and
#   LuaSocket's own test/mimetest.lua in the installed tree;
# - `pack util-windows` gives back a rock whose DLL is MODULE, byte for byte;
# - a LuaSocket the user installs later (revision 2, from a server of its own)
#   replaces ours with no conflict, and both modules still load;
# - README's values for good (step 4), from the registry, load the tree's
#   modules, not those planted in the current folder, and README's undo
#   takes them away;
# - README's `remove util-windows` leaves the tree without the module, and
#   LuaSocket, which its `remove luasocket` then removes;
# - with FIRST "first" (else "-"), the commands without their quotes fail
#   as README says, and where require takes util\windows.dll from, as
#   README's "Which util\windows.dll require takes" says, with Lua's own
#   path, the SET lines and step 4's values, and (for "exe")
#   OTHER_WIDTH_MODULE beside lua.exe;
# - with WRONG_SERVER (not "-"), another Lua's rocks: LuaRocks refuses
#   util-windows and LuaSocket at install, and the tree stays as it was;
#   with --check-lua-versions, it names the Lua that util-windows supports;
# - for "exe", with OTHER_WIDTH_EXE (where that file is), the binary of the
#   other width, whose rocks SERVER lacks: it finds none for this Lua, and
#   installs nothing;
# - with FIRST "unplain", for "exe", none of the above, but only what
#   README says in "Folders whose names are not plain ASCII", with its
#   commands, where the prefix's user ($USER) has a folder name that is
#   not plain ASCII, and FOLDER_OUTSIDE_CODE_PAGE names a folder outside
#   the prefix's ANSI code page.
# The binary is not given a later LuaSocket: replacing a rock is LuaRocks'
# own Lua code, which the "sources" test runs as the binary does.
# What the tests expect the modules to report comes from the environment:
# MODULE_VERSION, MIME_VERSION, SOCKET_VERSION; and LUASOCKET_VERSION names
# our LuaSocket rock's release.
set -eu
. "$(dirname "$0")/checks.sh"
wine=$1 version=$2 lua_exe=$3 lua_dll=$4 server=$5 module=$6 source_dir=$7 wrong=$8 readme=$9
first=${10} kind=${11}
shift 11
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# README's commands, as a user copies them: block BLOCK of step STEP of
# its section SECTION ("Installing with LuaRocks" by default).
readme_block() {  # STEP BLOCK [SECTION]
  "$DEBIAN_PYTHON" "$(dirname "$0")/readme_commands.py" "$readme" \
    "${3:-Installing with LuaRocks}" "$1" "$2" | tr -d '\r'
}
# The user, USER (the prefix's, luarocks.cmake's): "Ann Lee", a name with
# a space, as many have; with FIRST "unplain", a name not plain ASCII.
# Wine names the user's folders after it.
drive_c=$WINEPREFIX/drive_c
home=$drive_c/users/$USER home_dir="C:\\users\\$USER"
c_path() { printf '%s' "$drive_c/$(printf '%s' "${1#C:\\}" | tr '\\' /)"; }  # C:\... on Linux
# Typed lines: LINES run in a new cmd, as typed at its prompt, in the
# folder FOLDER (Windows'), with none of the tests' own LUA_ variables; their
# output, without cmd's banner, prompts and empty lines.
typed() {  # FOLDER LINES
  { printf 'cd /d "%s"\n' "$1"; printf '%s\n' "$2"; } | sed 's/$/\r/' > "$scratch/typed.txt"
  env -u LUA_INIT -u LUA_PATH -u LUA_CPATH "$wine" "$WINE_CMD" < "$scratch/typed.txt" 2>&1 |
    tr -d '\r' | sed 's/^[A-Z]:\\[^>]*>//; /^Microsoft Windows [0-9.]*$/d; /^$/d'
}

# The user's Lua: lua.exe and its DLL alone, in the folder that README's
# `luarocks config lua_dir` names, so that nothing else is found beside it.
lua_dir=$(readme_block 1 1 | sed -n 's/^luarocks config lua_dir "\(.*\)"$/\1/p')
check "README's Lua folder holds a space and parentheses: $lua_dir" \
  sh -c 'case "$1" in *" ("*")"*) ;; *) exit 1 ;; esac' - "$lua_dir" || true
lua_home=$(c_path "$lua_dir")
mkdir -p "$lua_home" "$scratch/packed" "$home/Downloads"
cp "$lua_exe" "$lua_dll" "$lua_home/"
# The user's tree, LuaRocks' default for a user, there already (Debian's
# LuaRocks 3.8 under Wine makes none, with the shim too).
user_tree=$home/AppData/Roaming/luarocks tree_dir="C:\\users\\$USER\\AppData\\Roaming\\luarocks"
mkdir -p "$user_tree"
export LUAROCKS_CONFIG
LUAROCKS_CONFIG=$(w "$scratch/config.lua")
# The luarocks command that the user types: on the PATH, in $scratch/bin.
mkdir "$scratch/bin"
export WINEPATH
WINEPATH=$(w "$scratch/bin")
# How LuaRocks runs, and what its configuration adds: rocks_servers as a
# string, since an empty table would bring LuaRocks' remote servers back
# (--only-server names the one it may use).
if [ "$kind" = exe ]; then
  luarocks_exe=$1 other_width=$2 other_width_module=$3
  cp "$luarocks_exe" "$scratch/bin/"
  luarocks_exe=$scratch/bin/luarocks.exe  # the one the user types
  # LuaRocks sets each file it unpacks open to all and then to the user,
  # with two icacls runs through cmd, and ignores what they answer
  # (tools/zip.lua); on the first "no" it skips the second. Wine's
  # icacls.exe is a stub, which changes no file: cmd's own "exit 1" changes
  # none either, and says no, so that each file costs Wine one program
  # rather than two, or four with Wine's icacls (an install with LuaSocket:
  # 21 s, 42 s with "rem", measured side by side).
  settings='variables = { ICACLS = "exit 1" }'
  run_luarocks() { "$wine" "$luarocks_exe" "$@"; }
  lua_at="--lua-dir=$lua_dir"
else
  runner_exe=$1 runner_dll=$2 lfs_dir=$3 luarocks_src=$4 sevenzip=$5 shim=$6
  # LuaRocks on the user's own lua.exe, as install.bat sets it up, where
  # the runner is that Lua; else on a Lua of its own.
  runner=$lua_home/lua.exe runner_win="$lua_dir\\lua.exe"
  if ! cmp -s "$runner_exe" "$lua_exe"; then
    mkdir "$scratch/runner"
    cp "$runner_exe" "$runner_dll" "$scratch/runner/"
    runner=$scratch/runner/lua.exe runner_win=$(w "$runner")
  fi
  settings="lua_interpreter = \"lua.exe\"
variables = {
  LUA_DIR = [[$lua_dir]], LUA_BINDIR = [[$lua_dir]],
  LUA_INCDIR = [[$lua_dir]], LUA_LIBDIR = [[$lua_dir]],
  SEVENZ = [[\"$(w "$sevenzip")\"]],
}"
  export LUA_INIT="@$(w "$shim")" LUAROCKS_TEST_SEED=$$
  export LUA_PATH="$(w "$luarocks_src")\\?.lua;;"
  export LUA_CPATH="$(w "$lfs_dir")\\?.dll;;"
  run_luarocks() {
    "$wine" "$runner" "$(w "$luarocks_src")\\bin\\luarocks" "$@"
  }
  lua_at="--lua-version=$version"
  # The luarocks.bat the user types, as install.bat's sets LuaRocks' own
  # paths, for LuaRocks alone.
  printf '@setlocal\n@set "LUA_INIT=%s"\n@set "LUA_PATH=%s"\n@set "LUA_CPATH=%s"\n@"%s" "%s" %s %%*\n' \
    "$LUA_INIT" "$LUA_PATH" "$LUA_CPATH" "$runner_win" "$(w "$luarocks_src")\\bin\\luarocks" \
    "$lua_at" | sed 's/$/\r/' > "$scratch/bin/luarocks.bat"
fi
config() {  # TREE OUT: TREE as Windows names it
  cat > "$2" <<CONFIG
$settings
rocks_trees = { { name = "user", root = [[$1]] } }
rocks_servers = [[$(w "$server")]]
CONFIG
}
config "$tree_dir" "$scratch/config.lua"
luarocks() {
  status=0
  output=$(run_luarocks "$lua_at" "$@" 2>&1) || status=$?
  printf '%s\n' "$output" | tr -d '\r'
  return "$status"
}
# An install, its output in $out and $scratch/last, its status in
# $install_status. Under load, Wine now and then fails to start the 7za that
# LuaRocks' sources run ("Failed unpacking rock file"): that is Wine's
# fault. The binary unpacks in its own process.
install() {  # COMMAND...
  install_status=0
  "$@" > "$scratch/last" 2>&1 || install_status=$?
  if [ "$kind" = sources ] &&
      evidence=$(grep -m 1 "^Error: Failed unpacking rock file" "$scratch/last"); then
    wine_fault "LuaRocks: $evidence"
  fi
  out=$(cat "$scratch/last")
}
# Lua in the tree's paths: `luarocks path` gives them as SET lines, which
# LuaRocks 3.8 prints as SET NAME=VALUE, and 3.13 as SET "NAME=VALUE".
# The value is what README.txt tells a user to keep: what follows the first
# "=", without the closing " of the quoted form.
set_value() {  # NAME [LINES]: its value in the SET lines, $paths by default
  printf '%s\n' "${2:-$paths}" | sed -n "s/^SET \"$1=\\(.*\\)\"\$/\\1/p; s/^SET $1=//p"
}
in_tree() {  # CHUNK: runs it in the user's Lua with the tree's paths
  env LUA_PATH="$tree_path" LUA_CPATH="$tree_cpath" "$wine" "$lua_home/lua.exe" -e "$1" 2>&1 |
    tr -d '\r'
}

# In trees of their own, what LuaRocks must refuse: with WRONG_SERVER,
# another Lua's rocks, util-windows and LuaSocket, by name from that Lua's
# folder, which offers its manifest to that Lua alone, and as rock files,
# each of which names its own Lua; and the other width's binary, which
# looks for the rocks of its own width. One at a time: LuaRocks run under
# Wine side by side in one prefix ended in "Sharing violation." for the
# one that ran beside.
says() { printf "%s\n" "$out" | grep -q "$1"; }  # of the last output, $out
refusals=0
refused() {  # WHAT COMMAND...: its output and exit code in $out; no file installed
  what=$1; shift
  refusals=$((refusals + 1))
  tree=$scratch/refused$refusals
  mkdir "$tree"
  config "$(w "$tree")" "$tree.lua"
  status=0
  out=$(LUAROCKS_CONFIG=$(w "$tree.lua") "$@" 2>&1) || status=$?
  out="$(printf '%s\n' "$out" | tr -d '\r')
exit $status"
  printf "%s\n" "$out"
  after=$(cd "$tree" && find . -type f | sort)
  check "$what installs no file: $after" [ -z "$after" ] || true
}

# With FIRST "unplain", only this: the user ($USER) has a folder name that
# is not plain ASCII, and FOLDER_OUTSIDE_CODE_PAGE names a folder outside
# the prefix's ANSI code page; README's section "Folders whose names are
# not plain ASCII", with its commands. The user's own LuaRocks, as step 1
# of README's "Installing with LuaRocks" sets it up, in %APPDATA%\luarocks;
# the tests' icacls stand-in (above) is a setting of it too.
if [ "$first" = unplain ]; then
  as_user() { env -u LUAROCKS_CONFIG "$@" 2>&1 | tr -d '\r'; }
  user_cmd() {  # LINES: run as a .bat file in cmd, with luarocks.exe on the PATH
    printf '@echo off\n%s\n' "$1" | sed 's/$/\r/' > "$scratch/c/user.cmd"
    as_user "$wine" "$WINE_CMD" /c 'C:\rocks\user.cmd'
  }
  for setting in "lua_dir|$lua_dir" "lua_version|$version" "variables.ICACLS|exit 1"; do
    as_user "$wine" "$luarocks_exe" config "${setting%%|*}" "${setting#*|}" > /dev/null
  done
  # The section's commands, as a user copies them into a .bat file (plain
  # ASCII, they read the same typed): the rocks folder of its ROCKS line is
  # SERVER, in C:\rocks, which is $scratch/c.
  section="Folders whose names are not plain ASCII"
  commands="$(readme_block 0 1 "$section")
$(readme_block 0 2 "$section")"
  printf '%s\n' "$commands"
  rocks=$(printf '%s\n' "$commands" | sed -n 's/^set ROCKS=//p')
  check "README.txt's section names a rocks folder in C:\\rocks: $rocks" [ "${rocks%\\*}" = 'C:\rocks' ] || true
  mkdir "$scratch/c"
  ln -s "$server" "$scratch/c/${rocks##*\\}"
  rm -f "$drive_c/rocks"
  ln -s "$scratch/c" "$drive_c/rocks"
  lua_w="$lua_dir\\lua.exe"
  loads="\"$lua_w\" -e \"io.write(require('util.windows').version,'|',require('mime')._VERSION,'|',require('socket')._VERSION)\""

  # LuaRocks' own tree: the install lands, and the lines of `luarocks path`,
  # run from a .bat file, name a folder that is not there; typed by hand,
  # the folder's name works.
  out=$(as_user "$wine" "$luarocks_exe" --only-server="$rocks" install util-windows --deps-mode=none)
  printf '%s\n' "$out" | tail -n 1
  check "$USER: util-windows installed in the user's own tree" \
    [ -f "$user_tree/lib/lua/$version/util/windows.dll" ] || true
  out=$(user_cmd "luarocks path > C:\\rocks\\p.bat
call C:\\rocks\\p.bat
\"$lua_w\" -e \"require('util.windows')\"")
  printf '%s\n' "$out" | head -n 1
  check "$USER: the lines of luarocks path > p.bat, run, find no module" \
    says "module 'util.windows' not found" || true
  got=$(as_user "$wine" "$WINE_CMD" /c set "LUA_CPATH=$tree_dir\\lib\\lua\\$version\\?.dll" '&' \
    "$lua_w" -e "io.write(require('util.windows').version)")
  check "$USER: the user's tree, typed by hand: $got" [ "$got" = "$MODULE_VERSION" ] || true

  # The way that works: a plain-ASCII tree, by the section's commands; and
  # its removal, in the same window.
  setup=$(printf '%s\n' "$commands" | grep -v ' remove ')
  out=$(user_cmd "$setup
$loads")
  printf '%s\n' "$out" | tail -n 3
  got=$(printf '%s\n' "$out" | tail -n 1)
  check "$USER: the section's commands, then util.windows, mime and socket: $got" \
    [ "$got" = "$MODULE_VERSION|$MIME_VERSION|$SOCKET_VERSION" ] || true
  check "$USER: the section's tree holds the module" \
    cmp "$scratch/c/tree/lib/lua/$version/util/windows.dll" "$module" || true
  out=$(user_cmd "$(printf '%s\n' "$setup" | grep '^set ')
$(printf '%s\n' "$commands" | grep ' remove ')
\"$lua_w\" -e \"io.write(tostring(pcall(require,'util.windows')))\"")
  got=$(printf '%s\n' "$out" | tail -n 1)
  check "$USER: the section's removal: $got" \
    sh -c '[ "$1" = false ] && [ ! -e "$2" ]' - "$got" "$scratch/c/tree/lib/lua/$version/util/windows.dll" || true

  # A Lua, and a module, in a folder outside the code page.
  outside=$home/$FOLDER_OUTSIDE_CODE_PAGE outside_w="$home_dir\\$FOLDER_OUTSIDE_CODE_PAGE"
  mkdir -p "$outside/util"
  cp "$lua_exe" "$lua_dll" "$outside/"
  cp "$module" "$outside/util/"
  echo 'print "ran"' > "$outside/hello.lua"
  out=$(as_user "$wine" "$WINE_CMD" /c "$outside_w\\lua.exe" "$outside_w\\hello.lua")
  printf '%s\n' "$out"
  check "a Lua in $outside_w cannot open its script" says "lua.exe: cannot open " || true
  out=$(as_user "$wine" "$luarocks_exe" --lua-dir="$outside_w" path)
  printf '%s\n' "$out"
  check "luarocks.exe does not find the Lua in $outside_w" \
    says "^Error: Lua $version interpreter not found at " || true
  out=$(as_user LUA_CPATH="$outside_w\\?.dll" "$wine" "$lua_home/lua.exe" -e "require 'util.windows'")
  printf '%s\n' "$out" | head -n 1
  check "a LUA_CPATH of $outside_w finds no module" says "module 'util.windows' not found" || true
  checks_done
fi

# The binary is given util-windows' rock file alone: LuaRocks unpacks a
# rock before it reads what the rock needs, which under Wine costs a cmd
# run a file (LuaSocket's 100 files are most of an install's time), and
# that refusal is LuaRocks' own Lua code, which the "sources" test runs as
# the binary does.
rock_files=./*.rock
if [ "$kind" = exe ]; then rock_files=./util-windows-*.rock; fi
if [ "$wrong" != - ]; then
  # shellcheck disable=SC2086
  for rock in util-windows luasocket $(cd "$wrong" && ls $rock_files); do
    name=${rock#./}
    case $rock in ./*) rock=$(w "$wrong/$name") ;; esac
    refused "another Lua's $name" run_luarocks "$lua_at" --only-server="$(w "$wrong")" install "$rock"
    check "another Lua's $name is refused at install" says "^exit [1-9]" || true
    check "another Lua's $name, refused with LuaRocks' message" \
      says "^Error: .*lua ~> [0-9.]*.*\|^Error: No results matching query were found for Lua $version" || true
  done
  refused "another Lua's util-windows, with --check-lua-versions," run_luarocks "$lua_at" \
    --only-server="$(w "$wrong")" install util-windows --check-lua-versions
  check "another Lua's util-windows, with --check-lua-versions: the Lua it supports" \
    says "^util-windows supports only Lua [0-9.]* but not Lua $version\.$" || true
fi
if [ "$kind" = exe ]; then
  if [ -f "$other_width" ]; then
    refused "the other width's luarocks.exe" "$wine" "$other_width" "$lua_at" \
      --only-server="$(w "$server")" install util-windows
    check "the other width's luarocks.exe finds no rock of its width" \
      says "^Error: No results matching query were found" || true
  else
    not_run "the other width's luarocks.exe" "$other_width is not built (the other tree makes it)" 2
  fi
fi

# README's steps 1 (for the binary; for install.bat's LuaRocks, its check)
# and 2, typed in the user's folder into one cmd, the rocks folder where
# step 2 unzips it; with FIRST, each line with a quoted path also without
# its quotes first, which must fail as README says.
steps=$(readme_block 2 1)
rocks_folder=$(printf '%s\n' "$steps" | sed -n 's/^set ROCKS=%USERPROFILE%\\//p' | tr '\\' /)
check "README's rocks folder is in the user's folder: $rocks_folder" [ -n "$rocks_folder" ] || true
ln -sfn "$server" "$home/${rocks_folder:-none}"
if [ "$kind" = exe ]; then steps="$(readme_block 1 1)
$steps"; elif [ "$first" = first ]; then steps="$(readme_block 1 3)
$steps"; fi
if [ "$first" = first ]; then
  steps=$(printf '%s\n' "$steps" | sed '/"/{h; s/"//g; G}')
fi
install typed "$home_dir" "$steps
$(readme_block 2 2)"
printf "%s\n" "$out"
check "util-windows installed" says "^util-windows .* is now installed" || true
check "luasocket installed with it" says "^luasocket .* is now installed" || true
check "the install tried no build" sh -c '! printf "%s\n" "$1" | grep -i "compil\|gcc\|mingw"' - "$out" || true
check "the install's manifest line, as README says" says "^No existing manifest. Attempting to rebuild...$" || true
rock_version=$(cd "$server" && ls util-windows-*.rock | sed 's/^util-windows-\([^-]*-[0-9]*\)\..*/\1/')
check "luarocks show util-windows names $rock_version" says "^util-windows $rock_version - " || true
if [ "$first" = first ]; then
  check "luarocks config lua_dir without quotes fails as README says" \
    sh -c '[ "$1" != exe ] || printf "%s\n" "$2" | grep -q "^Error: too many arguments$"' - "$kind" "$out" || true
  check "luarocks --only-server=%ROCKS% without quotes fails as README says" \
    says "^Error: unknown command 'Lee\\\\Downloads" || true
  check "install.bat's LuaRocks: luarocks config lua_version prints $version" \
    sh -c '[ "$1" = exe ] || printf "%s\n" "$2" | grep -q "^$3$"' - "$kind" "$out" "$version" || true
fi

# README's step 3: `luarocks path`, typed, gives SET lines, which LuaRocks
# 3.8 prints as SET NAME=VALUE, and 3.13 as SET "NAME=VALUE".
paths=$(typed "$home_dir" "$(readme_block 3 1)" | grep "^SET ")
printf "%s\n" "$paths"
tree_path=$(set_value LUA_PATH)
tree_cpath=$(set_value LUA_CPATH)

got=$(in_tree 'local w = require "util.windows"
  local mime, socket = require "mime.core", require "socket.core"
  io.write(w.version, "|", mime._VERSION, "|", socket._VERSION)')
printf "%s\n" "in the tree: $got"
check "util.windows, mime.core and socket.core in the tree: $got" \
  [ "$got" = "$MODULE_VERSION|$MIME_VERSION|$SOCKET_VERSION" ] || true

# README's step 3: the SET lines of `luarocks path`, typed into cmd as they
# are printed, and then Lua finds both modules in that window.
got=$(typed "$home_dir" "$paths
\"$lua_dir\\lua.exe\" -e \"io.write(require('util.windows').version, '|', require('mime.core')._VERSION)\"" |
  tail -n 1)
printf "%s\n" "after the SET lines in cmd: $got"
check "the SET lines of luarocks path, run in cmd: $got" [ "$got" = "$MODULE_VERSION|$MIME_VERSION" ] || true

if [ "$kind" = exe ]; then
  # The binary finds the same Lua through the PATH, told its version, and
  # through `luarocks config lua_dir` and `luarocks config lua_version`
  # (its own Lua's, 5.4, by default), after which it needs neither.
  # (README's step 1 has set lua_dir and lua_version in LUAROCKS_CONFIG:
  # the PATH's is read with a configuration without them.)
  config "$tree_dir" "$scratch/by_path.lua"
  by_path=$(LUAROCKS_CONFIG=$(w "$scratch/by_path.lua") WINEPATH="$lua_dir" \
    run_luarocks --lua-version="$version" path 2>&1 | tr -d '\r')
  check "luarocks path, the Lua found on the PATH, gives the same LUA_PATH and LUA_CPATH" \
    [ "$(set_value LUA_PATH "$by_path")|$(set_value LUA_CPATH "$by_path")" = "$tree_path|$tree_cpath" ] || true
  configured=$(luarocks path 2>&1 | tr -d '\r')
  check "--lua-dir gives the same LUA_CPATH as step 1's luarocks config lua_dir and lua_version" \
    [ "$(set_value LUA_CPATH "$configured")" = "$tree_cpath" ] || true
fi

# With FIRST (each row's README gives the same commands), README's step 4,
# typed: the values for good, which reg writes for the user's windows
# opened afterwards. In a folder where a util\windows.dll that is no DLL and
# a socket.lua that fails are planted, a new cmd (which reads them) runs
# the tree's modules, and its values are absolute before their ;; (Lua's
# own places). README's undo, typed after it, takes them away for the next
# window.
if [ "$first" = first ]; then
  typed "$home_dir" "$(readme_block 4 1)"
  project=$home/Downloads/project project_dir="$home_dir\\Downloads\\project"
  mkdir -p "$project/util"
  printf 'not a DLL\n' > "$project/util/windows.dll"
  printf 'error("the planted socket.lua ran")\n' > "$project/socket.lua"
  got=$(typed "$project_dir" "\"$lua_dir\\lua.exe\" -e \"io.write(os.getenv('LUA_PATH'), '|', os.getenv('LUA_CPATH'), '|', require('util.windows').version, '|', require('socket')._VERSION)\"
$(readme_block 4 2)" | head -n 1)
  printf "%s\n" "step 4's values: $got"
  absolute_before_default() {  # VALUE: absolute entries, then ;;
    case $1 in *\;\;) ;; *) return 1 ;; esac
    ! printf '%s\n' "${1%;;}" | tr ';' '\n' | grep -qv '^[A-Z]:\\'
  }
  kept_path=${got%%|*} kept_cpath=$(printf '%s' "$got" | cut -d'|' -f2)
  check "step 4's LUA_PATH, absolute, then ;;: $kept_path" absolute_before_default "$kept_path" || true
  check "step 4's LUA_CPATH, absolute, then ;;: $kept_cpath" absolute_before_default "$kept_cpath" || true
  check "step 4's values, where a DLL and socket.lua are planted, load the tree's: $got" \
    sh -c 'case "$1" in *"|$2|LuaSocket "*) ;; *) exit 1 ;; esac' - "$got" "$MODULE_VERSION" || true
  got=$(typed "$home_dir" "set LUA_")
  check "README's undo of step 4 leaves no LUA_PATH or LUA_CPATH: $got" \
    sh -c '! printf "%s\n" "$1" | grep -q "^LUA_C\{0,1\}PATH="' - "$got" || true

# Which util\windows.dll require takes, as README's section says: in a
# folder of the user's, a copy in the current folder and one beside
# lua.exe (in its util\ folder), each none, one that is no DLL, a good one,
# or the other width's; what require gives ("ok", or "refused" for Wine's
# "Bad EXE format"). Wine applies the registry's environment over the one
# it is given: this comes after step 4's undo.
  mkdir -p "$home/where"
  takes() {  # CPATH HERE BESIDE: CPATH "-" for Lua's own path
    cpath=$1; shift
    for place in "$home/where" "$lua_home"; do
      rm -rf "$place/util"
      case $1 in
        -) ;;
        junk) mkdir "$place/util" && printf 'not a DLL\n' > "$place/util/windows.dll" ;;
        good) mkdir "$place/util" && cp "$module" "$place/util/windows.dll" ;;
        other) mkdir "$place/util" && cp "$other_width_module" "$place/util/windows.dll" ;;
      esac
      shift
    done
    (cd "$home/where" && if [ "$cpath" = - ]; then unset LUA_CPATH; else export LUA_CPATH="$cpath"; fi &&
      env -u LUA_INIT -u LUA_PATH "$wine" "$lua_home/lua.exe" -e \
        'local ok, e = pcall(require, "util.windows") io.write(ok and "ok" or e)' 2>&1 | tr -d '\r')
  }
  taken() {  # WHAT EXPECTED CPATH HERE BESIDE: EXPECTED "ok" or "refused"
    what=$1 expected=$2; shift 2
    got=$(takes "$@")
    case $got in ok) ;; *"Bad EXE format"*) got=refused ;; esac
    check "$what: $got" [ "$got" = "$expected" ] || true
  }
  # The SET lines of luarocks.exe, and of a LuaRocks on another Lua, name
  # its folder, not lua.exe's; those of install.bat's LuaRocks, on the
  # user's lua.exe, name lua.exe's folder before the tree.
  beside=ok
  if [ "$kind" = sources ] && [ "$runner" = "$lua_home/lua.exe" ]; then beside=refused; fi
  taken "SET lines, no copy here, no DLL beside lua.exe" "$beside" "$tree_cpath" - junk
  taken "SET lines, no DLL here, a good copy beside lua.exe" ok "$tree_cpath" junk good
  taken "SET lines, a good copy here, no DLL beside lua.exe" refused "$tree_cpath" good junk
  taken "step 4's LUA_CPATH, no DLL here and beside lua.exe" ok "$kept_cpath" junk junk
  if [ "$kind" = exe ]; then
    taken "Lua's own path, no copy here, no DLL beside lua.exe" refused - - junk
    if [ -f "$other_width_module" ]; then
      taken "SET lines, a good copy here, the other width's beside lua.exe" ok "$tree_cpath" good other
    else
      not_run "the other width's copy beside lua.exe" "$other_width_module is not built"
    fi
  fi
  rm -rf "$lua_home/util"
fi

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
check "UDP and TCP round trips on 127.0.0.1: $got" [ "$got" = "datagram stream" ] || true

# Our LuaSocket rock, of its release LUASOCKET_VERSION (3.1.0).
socket=$LUASOCKET_VERSION
ours=$(ls "$server"/luasocket-"$socket"-1.*.rock)
rock_dir=$user_tree/lib/luarocks/rocks-$version/luasocket/$socket-1
if [ -f "$rock_dir/test/mimetest.lua" ]; then
  got=$(cd "$rock_dir/test" && LUA_PATH=$tree_path LUA_CPATH=$tree_cpath \
    "$wine" "$lua_home/lua.exe" mimetest.lua 2>&1 | tr -d '\r') || true
  echo "$got" | tail -n 1
  check "LuaSocket's mimetest.lua: $got" sh -c 'echo "$1" | grep -q "^done in "' - "$got" || true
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
  check "luarocks pack gives back the same windows.dll" cmp "$scratch/packed.dll" "$module" || true
else
  fail "luarocks pack gave no rock with a rockspec and lib/util/windows.dll"
fi

if [ "$kind" = sources ]; then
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
install luarocks --only-server="$(w "$scratch/later")" install luasocket
printf "%s\n" "$out" | tail -n 2
check "the user's LuaSocket installed" says "^luasocket $socket-2 is now installed" || true
check "the user's LuaSocket, with no conflict: $(cat "$scratch/last")" \
  sh -c '! grep -qi "conflict\|warning\|error" "$1"' - "$scratch/last" || true
got=$(in_tree 'io.write(require("util.windows").version, "|", require("mime.core")._VERSION)')
check "after the user's LuaSocket: $got" [ "$got" = "$MODULE_VERSION|$MIME_VERSION" ] || true

fi

# README's removal, typed a line at a time.
removal=$(readme_block 0 1)
out=$(typed "$home_dir" "$(printf '%s\n' "$removal" | sed -n 1p)")
printf "%s\n" "$out" | tail -n 1
util_dir=$user_tree/lib/lua/$version/util
check "remove leaves no module: $(ls "$util_dir" 2>/dev/null)" \
  sh -c '[ ! -e "$1" ] || [ -z "$(ls -A "$1")" ]' - "$util_dir" || true
got=$(in_tree 'io.write(tostring(pcall(require, "util.windows")), "|", require("mime.core")._VERSION)')
check "after remove, util.windows no longer loads and LuaSocket stays: $got" \
  sh -c 'case "$1" in false*"|$2") ;; *) exit 1 ;; esac' - "$got" "$MIME_VERSION" || true
if [ "$first" = first ]; then
  out=$(typed "$home_dir" "$(printf '%s\n' "$removal" | sed -n 2p)")
  printf "%s\n" "$out" | tail -n 1
  left=$(ls "$user_tree/lib/luarocks/rocks-$version" 2>/dev/null | grep -v '^manifest$' || true)
  check "README's second removal leaves no rock: $left" [ -z "$left" ] || true
fi

checks_done
