#!/bin/sh
# make_manifest.sh SERVER LUA_VERSION
# The manifests of the rocks server folder SERVER, which holds the rocks of
# one Lua, LUA_VERSION: luarocks-admin's manifest, and manifest-LUA_VERSION,
# which a LuaRocks client for that Lua reads and no other file stands in
# for. Debian's luarocks-admin (3.8) writes a manifest-<v> for each Lua it
# knows, 5.1 to 5.4: those of other Luas go, so that the folder offers its
# rocks to its own Lua alone. For a newer Lua it writes none, and the whole
# manifest is that Lua's, since every rock here is for it.
set -eu
luarocks-admin make_manifest "$1" > /dev/null
for manifest in "$1"/manifest-*; do
  [ "$manifest" = "$1/manifest-$2" ] || rm -f "$manifest"
done
if [ ! -f "$1/manifest-$2" ]; then
  cp "$1/manifest" "$1/manifest-$2"
fi
