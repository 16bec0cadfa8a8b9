// Loading the module the way a host does: luaopen_util_windows sits in
// package.preload, and Lua code requires it.
#ifndef UTIL_WINDOWS_PRELOAD_HPP
#define UTIL_WINDOWS_PRELOAD_HPP

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
int luaopen_util_windows(lua_State* L);
}

inline void preload_module(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, luaopen_util_windows);
    lua_setfield(L, -2, "util.windows");
    lua_pop(L, 2);
}

#endif
