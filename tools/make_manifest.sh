#!/bin/sh
# make_manifest.sh SERVER LUA_VERSION
# The manifests of the rocks server folder SERVER, which holds the rocks of
# one Lua, LUA_VERSION: luarocks-admin's, and manifest-LUA_VERSION, which a
# LuaRocks client for that Lua reads and no other file stands in for.
# Debian's luarocks-admin (3.8) writes one for each Lua it knows, 5.1 to
# 5.4; for a newer Lua it is the whole manifest, since every rock here is
# for that Lua.
set -eu
luarocks-admin make_manifest "$1" > /dev/null
if [ ! -f "$1/manifest-$2" ]; then
  cp "$1/manifest" "$1/manifest-$2"
fi
