// The Lua API as the module uses it, the same on Lua 5.1 to 5.5 and LuaJIT:
// what differs between those versions is here, and only here.
#ifndef UTIL_WINDOWS_COMPAT_HPP
#define UTIL_WINDOWS_COMPAT_HPP

#include <limits>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>  // LUA_FILEHANDLE, in 5.1 and LuaJIT
}

// Each file that includes it has its own copy of each function (static),
// which the compiler inlines where it is called once, as in the module.
namespace compat {

// The registry's table of loaded modules, package.loaded.
#ifdef LUA_LOADED_TABLE
constexpr const char* kLoadedTable = LUA_LOADED_TABLE;
#else
constexpr const char* kLoadedTable = "_LOADED";  // 5.1, 5.2, LuaJIT name it only here
#endif

// luaL_checkinteger, with the argument error of Lua 5.3 and later for a
// number that has no integer value.
#if LUA_VERSION_NUM >= 503
// Lua 5.3 and later refuse it in luaL_checkinteger itself.
static inline lua_Integer check_integer(lua_State* L, int arg) {
    return luaL_checkinteger(L, arg);
}
#else
// Lua 5.1, 5.2 and LuaJIT convert any number with a C cast, which C leaves
// undefined for one that is not finite or lies outside lua_Integer: on x86
// it gives the lowest integer, whose low bits are 0, black on black. Those
// numbers get the argument error that 5.3 and later give; a fraction within
// range keeps the host's own rule of making it whole.
static inline lua_Integer check_integer(lua_State* L, int arg) {
    // The bounds are -2^(n-1) and 2^(n-1), which a lua_Number holds exactly.
    constexpr lua_Number lowest =
        static_cast<lua_Number>(std::numeric_limits<lua_Integer>::min());
    const lua_Number number = luaL_checknumber(L, arg);
    if (!(number >= lowest && number < -lowest))  // NaN fails both
        luaL_argerror(L, arg, "number has no integer representation");
    return luaL_checkinteger(L, arg);
}
#endif

// luaL_register(L, name, functions) as Lua 5.1 has it: the table is
// package.loaded[name] if that is a table, else the global `name` if that
// is a table, else a new table assigned as that global (an ordinary
// assignment, which a strict globals table sees); any other global is a
// name conflict, with 5.1's message. The table is recorded in
// package.loaded and left on the stack with the functions in it.
#if LUA_VERSION_NUM >= 502
// The Luas that no longer have it: the same, step by step.
static inline void register_module(lua_State* L, const char* name, const luaL_Reg* functions) {
    luaL_checkversion(L);  // a DLL built for another Lua fails here, clearly
    // package.loaded, made if the host has not opened the package library,
    // as 5.1's luaL_register does.
    luaL_getsubtable(L, LUA_REGISTRYINDEX, kLoadedTable);
    lua_getfield(L, -1, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushglobaltable(L);
        lua_pushstring(L, name);
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, name);
        } else if (!lua_istable(L, -1)) {
            luaL_error(L, "name conflict for module '%s'", name);
        }
        lua_remove(L, -2);  // the globals' table
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, name);
    }
    lua_remove(L, -2);  // package.loaded
    luaL_setfuncs(L, functions, 0);
}
#else
static inline void register_module(lua_State* L, const char* name, const luaL_Reg* functions) {
    luaL_register(L, name, functions);
}
#endif

}  // namespace compat

#endif
