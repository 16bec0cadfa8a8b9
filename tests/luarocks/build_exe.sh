#!/bin/sh
# build_exe.sh TRIPLET WORK OUT LUAROCKS LUA ZLIB BZIP2 LUASOCKET LFS MD5 LUA_ZLIB LUA_BZ2
# LuaRocks' stand-alone luarocks.exe for the MinGW-w64 TRIPLET, made as
# LuaRocks' own binary/Makefile.windows makes it, offline, in the folder
# WORK, which it then removes, and copied to OUT. The sources are folders:
# LUAROCKS, the LuaRocks tree; LUA, the Lua 5.4 it embeds (its src/); ZLIB
# and BZIP2, the C libraries; LUASOCKET and LFS, Debian's sources of those
# rocks; MD5, LUA_ZLIB and LUA_BZ2, the trees of those rocks' tags.
#
# What differs from LuaRocks' own build, each for a reason (CONTRIBUTING,
# The binary rocks, says it too):
# - the dependencies come from those folders, not from the network: the
#   libraries are built as its makefile builds them, and each rock is
#   installed into the tree that binary/all_in_one reads with `luarocks
#   make` in its source folder, so that all_in_one, which skips a rock the
#   tree holds, fetches nothing;
# - LuaSec is left out (binary/all_in_one loses its line), and with it
#   OpenSSL: the binary has no https, which no test here needs, since each
#   reaches only folders on this machine;
# - md5 1.3 has no rockspec of its own in its tree: its 1.2 rockspec at
#   version 1.3-1 (the same modules); lfs's is its scm rockspec at Debian's
#   version, 1.8.0-1;
# - the deps folder has a bin/lua5.4, the host's, which the rocks' installs
#   find, so that LuaRocks keeps the deps folder's lua.h and liblua.a rather
#   than look for them beside the host's Lua;
# - the rocks are compiled with -D_WIN32_WINNT=0x0501 beside the WINVER=0x0501
#   of LuaSocket's rockspec, as those headers did when it was written: with
#   MinGW-w64 12's newer default, ws2tcpip.h declares the inet_ntop that
#   LuaSocket then defines again;
# - wine-is-dir.patch, beside this file: Wine's answer to LuaRocks' folder
#   test (error 13 for a folder with a "\" behind it, where Windows gives 2)
#   is read as lfs' answer, since nothing from outside reaches the modules
#   the binary embeds. Windows' own answer is read as before.
set -eu
triplet=$1 work=$2 out=$3 luarocks=$4 lua=$5 zlib=$6 bzip2=$7 luasocket=$8 lfs=$9
md5=${10} lua_zlib=${11} lua_bz2=${12}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/sources"
cp -R "$luarocks" "$work/luarocks"
for source in "$lua" "$zlib" "$bzip2" "$luasocket" "$lfs" "$md5" "$lua_zlib" "$lua_bz2"; do
  cp -R "$source" "$work/sources/"
done
src=$work/sources
quiet() { "$@" > "$work/step.log" 2>&1 || { cat "$work/step.log"; exit 1; }; }

# The LuaRocks tree as its own build has it, on the host's Lua 5.4, with
# the two changes to its files. Its configure cleans the tree, the deps
# folder too, which therefore comes after it.
cd "$work/luarocks"
quiet ./configure --lua-version=5.4 --with-lua-interpreter=lua5.4
quiet make ./luarocks
sed -i '/^      luasec = /d; s/"luasocket", "luasec",/"luasocket",/' binary/all_in_one
if grep -q luasec binary/all_in_one; then echo "binary/all_in_one still names luasec"; exit 1; fi
quiet patch -p1 --forward --batch -i "$here/wine-is-dir.patch"

deps=$work/luarocks/windows-deps-$triplet
mkdir -p "$deps/include" "$deps/lib" "$deps/bin"

# The libraries, as binary/Makefile.windows builds them.
lua_src=$src/$(basename "$lua")/src
quiet make -C "$lua_src" LUA_A=liblua.a CC="$triplet-gcc" AR="$triplet-ar rcu" \
  RANLIB="$triplet-ranlib" SYSCFLAGS= SYSLIBS= SYSLDFLAGS= liblua.a
(cd "$lua_src" && cp lauxlib.h lua.h lua.hpp luaconf.h lualib.h "$deps/include/" &&
  cp liblua.a "$deps/lib/")
zlib_src=$src/$(basename "$zlib")
(cd "$zlib_src" && quiet env CROSS_PREFIX="$triplet-" ./configure --static --prefix="$deps" &&
  quiet make libz.a && cp zlib.h zconf.h "$deps/include/" && "$triplet-strip" -g libz.a &&
  cp libz.a "$deps/lib/")
bzip2_src=$src/$(basename "$bzip2")
quiet make -C "$bzip2_src" libbz2.a CC="$triplet-gcc" AR="$triplet-ar" RANLIB="$triplet-ranlib"
(cd "$bzip2_src" && cp bzlib.h "$deps/include/" && "$triplet-strip" -g libbz2.a &&
  cp libbz2.a "$deps/lib/")
ln -s "$(command -v lua5.4)" "$deps/bin/lua5.4"

# The rocks, into the tree that all_in_one reads, with its configuration
# and the lines above.
cd "$work/luarocks"
binary=build-windows-binary-$triplet
mkdir -p "$binary/.luarocks" "$binary/lua_modules"
config=$work/luarocks/$binary/.luarocks/build-config.lua
cat > "$config" <<CONFIG
lib_extension = "a"
external_lib_extension = "a"
variables = {
  CC = "$work/luarocks/binary/static-gcc", LD = "$work/luarocks/binary/static-gcc",
  CFLAGS = "-O2 -D_WIN32_WINNT=0x0501",
  LIB_EXTENSION = "a", LIBFLAG = "-static", PWD = "pwd", MKDIR = "mkdir",
  LUA_DIR = "$deps", LUA_INCDIR = "$deps/include", LUA_LIBDIR = "$deps/lib", LUALIB = "liblua.a",
}
platforms = { "windows", "win32", "mingw32" }
external_deps_dirs = { "/usr/$triplet", "$deps" }
CONFIG
export STATIC_GCC_AR="$triplet-ar" STATIC_GCC_RANLIB="$triplet-ranlib" STATIC_GCC_CC="$triplet-gcc"
export LUAROCKS_CROSS_COMPILING=1
sed -e 's/^version = "1.2-1"/version = "1.3-1"/' \
  "$src/$(basename "$md5")/rockspec/md5-1.2-1.rockspec" > "$src/md5-1.3-1.rockspec"
sed -e 's/^version = "scm-1"/version = "1.8.0-1"/' \
  "$src/$(basename "$lfs")/luafilesystem-scm-1.rockspec" > "$src/luafilesystem-1.8.0-1.rockspec"
install_rock() {  # SOURCE_FOLDER ROCKSPEC
  (cd "$1" && quiet env LUAROCKS_CONFIG="$config" "$work/luarocks/luarocks" make --no-project \
    --tree="$work/luarocks/$binary/lua_modules" "$2")
}
install_rock "$src/$(basename "$md5")" "$src/md5-1.3-1.rockspec"
install_rock "$src/$(basename "$luasocket")" "$work/luarocks/binary/luasocket-3.1.0-1.rockspec"
install_rock "$src/$(basename "$lua_zlib")" "$work/luarocks/binary/lua-zlib-1.2-0.rockspec"
install_rock "$src/$(basename "$lua_bz2")" "$work/luarocks/binary/lua-bz2-0.2.1-1.rockspec"
install_rock "$src/$(basename "$lfs")" "$src/luafilesystem-1.8.0-1.rockspec"

# LuaRocks' own target, which runs binary/all_in_one, as
# binary/Makefile.windows runs it.
quiet make "$binary/luarocks.exe" LUA_DIR="$deps" CC="$triplet-gcc" NM="$triplet-nm" \
  BINARY_PLATFORM=windows buildbinarydir="$binary" BINARY_SYSROOT="/usr/$triplet"
cp "$binary/luarocks.exe" "$out"
cd /
rm -rf "$work"  # some 40 MB, of no use once the binary is made
