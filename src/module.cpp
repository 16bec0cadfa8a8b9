// util.windows: the Lua-facing side of the module.
//
// Lua errors longjmp through these frames, so every local here is trivially
// destructible, and platform results are read into plain values before the
// first Lua call that could raise.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>  // LUA_FILEHANDLE, in 5.1 and LuaJIT
}

#include "platform.hpp"

#if defined(_WIN32)
#define UTIL_WINDOWS_EXPORT extern "C" __declspec(dllexport)
#else
#define UTIL_WINDOWS_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// DnsQueryConfig writes the list into a buffer of the caller's: 1024 bytes
// hold an IP4_ARRAY of 255 addresses, far more than any machine configures,
// and callers have always been given at most that many. A list that does not
// fit fails with the platform's status rather than growing the buffer.
constexpr std::uint32_t kQueryBufferSize = 1024;
constexpr std::uint32_t kAddressOffset = 4;  // after IP4_ARRAY's AddrCount
constexpr std::uint32_t kMaxAddresses =
    (kQueryBufferSize - kAddressOffset) / 4;  // 255

// "b0.b1.b2.b3" into the zeroed 16-byte text buffer: four decimal octets
// without leading zeros, at most 15 characters and the terminator.
void format_ipv4(const unsigned char* octet, char (&text)[16]) {
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) text[at++] = '.';
        const unsigned value = octet[i];
        if (value >= 100) text[at++] = static_cast<char>('0' + value / 100);
        if (value >= 10) text[at++] = static_cast<char>('0' + value / 10 % 10);
        text[at++] = static_cast<char>('0' + value % 10);
    }
}

// The registry's table of loaded modules, package.loaded.
#ifdef LUA_LOADED_TABLE
constexpr const char* kLoadedTable = LUA_LOADED_TABLE;
#else
constexpr const char* kLoadedTable = "_LOADED";  // 5.1, 5.2, LuaJIT name it only here
#endif

#if LUA_VERSION_NUM >= 503
// Lua 5.3 and later refuse, in luaL_checkinteger itself, a number that has
// no integer value.
lua_Integer check_integer(lua_State* L, int arg) {
    return luaL_checkinteger(L, arg);
}
#else
// Lua 5.1, 5.2 and LuaJIT convert any number with a C cast, which C leaves
// undefined for one that is not finite or lies outside lua_Integer: on x86
// it gives the lowest integer, whose low bits are 0, black on black. Those
// numbers get the argument error that 5.3 and later give; a fraction within
// range keeps the host's own rule of making it whole.
lua_Integer check_integer(lua_State* L, int arg) {
    // The bounds are -2^(n-1) and 2^(n-1), which a lua_Number holds exactly.
    constexpr lua_Number lowest =
        static_cast<lua_Number>(std::numeric_limits<lua_Integer>::min());
    const lua_Number number = luaL_checknumber(L, arg);
    if (!(number >= lowest && number < -lowest))  // NaN fails both
        luaL_argerror(L, arg, "number has no integer representation");
    return luaL_checkinteger(L, arg);
}
#endif

// nil and "<operation>: <last error>". The code is read first, before any
// Lua call can overwrite it.
int push_platform_failure(lua_State* L, const char* operation) {
    const auto code = static_cast<std::int32_t>(platform::get_last_error());
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %d", operation, static_cast<int>(code));
    return 2;
}

}  // namespace

// The Lua functions, with the C linkage that lua_CFunction has.
extern "C" {

static int get_nameservers(lua_State* L) {
    alignas(4) unsigned char buffer[kQueryBufferSize];
    std::uint32_t length = kQueryBufferSize;
    // The whole buffer is zeroed, so that no byte it lists can come from the
    // stack: a success that wrote nothing reads as an empty list, and entries
    // that a count promises but the platform never wrote read as 0.0.0.0.
    std::memset(buffer, 0, sizeof buffer);
    const platform::DnsStatus status = platform::dns_query_config(
        platform::kDnsConfigDnsServerList, 0, nullptr, nullptr, buffer,
        &length);
    if (status != platform::kDnsSuccess) {
        lua_pushnil(L);
        lua_pushfstring(L, "DnsQueryConfig returned %d",
                        static_cast<int>(status));
        return 2;
    }

    std::uint32_t count;
    std::memcpy(&count, buffer, sizeof count);
    // A count larger than the buffer can hold cannot be true: list what the
    // buffer holds and read nothing past it.
    if (count > kMaxAddresses) count = kMaxAddresses;

    lua_createtable(L, static_cast<int>(count), 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* octet = buffer + kAddressOffset + 4 * i;
        char text[16] = {};
        format_ipv4(octet, text);
        lua_pushstring(L, text);
        lua_rawseti(L, -2, static_cast<int>(i) + 1);
    }
    return 1;
}

static int get_consolecolor(lua_State* L) {
    const platform::Handle console =
        platform::get_std_handle(platform::kStdOutputHandle);
    if (console == platform::invalid_handle())
        return push_platform_failure(L, "GetStdHandle");

    platform::ScreenBufferInfo info;
    if (!platform::get_console_screen_buffer_info(console, &info))
        return push_platform_failure(L, "GetConsoleScreenBufferInfo");

    // Two cells from the cursor on, as the module has always asked for; the
    // caller gets the first, the one under the cursor. Where the cursor
    // stands in the last cell of the buffer the console reads one, and the
    // second stays unused. Zeroed so that a success that read no cell cannot
    // return garbage.
    std::uint16_t attributes[2] = {0, 0};
    std::uint32_t cells_read = 0;
    if (!platform::read_console_output_attribute(
            console, attributes, 2, info.cursor_position, &cells_read))
        return push_platform_failure(L, "ReadConsoleOutputAttribute");

    lua_pushinteger(L, attributes[0]);
    return 1;
}

// The host's io.stdout:flush(), as the io library the host opened has it:
// package.loaded.io, not the global `io`, which a program may replace. Does
// nothing unless that `stdout` is one of the io library's files. Run under
// lua_pcall, so that a closed file's error cannot escape.
static int flush_host_stdout(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kLoadedTable);
    if (!lua_istable(L, -1)) return 0;
    lua_getfield(L, -1, "io");
    if (!lua_istable(L, -1)) return 0;
    lua_getfield(L, -1, "stdout");
    if (!lua_getmetatable(L, -1)) return 0;
    luaL_getmetatable(L, LUA_FILEHANDLE);
    if (!lua_rawequal(L, -1, -2)) return 0;
    lua_pop(L, 2);
    lua_getfield(L, -1, "flush");
    lua_insert(L, -2);
    lua_call(L, 1, 0);
    return 0;
}

}  // extern "C"

namespace {

// Text the host wrote before a colour change must reach the console in the
// colour it was written in. The host's C runtime may not be the module's
// (a Visual C++ or UCRT Lua keeps its own stdout buffer), so the host's own
// io library flushes it. Its failures are ignored, but for running out of
// memory, which is raised as any allocation's would be.
void flush_host_output(lua_State* L) {
    lua_pushcfunction(L, flush_host_stdout);
    const int status = lua_pcall(L, 0, 0, 0);
    if (status == LUA_ERRMEM) lua_error(L);
    if (status != 0) lua_pop(L, 1);
}

}  // namespace

extern "C" {  // the last Lua function

static int set_consolecolor(lua_State* L) {
    const lua_Integer requested = check_integer(L, 1);
    const auto attribute = static_cast<std::uint16_t>(requested & 0xFFFF);
    flush_host_output(L);

    const platform::Handle console =
        platform::get_std_handle(platform::kStdOutputHandle);
    if (console == platform::invalid_handle())
        return push_platform_failure(L, "GetStdHandle");
    if (!platform::set_console_text_attribute(console, attribute))
        return push_platform_failure(L, "SetConsoleTextAttribute");

    lua_pushboolean(L, 1);
    return 1;
}

}  // extern "C"

namespace {

#if LUA_VERSION_NUM >= 502

// What Lua 5.1's luaL_register(L, name, functions) does, for the Luas that
// no longer have it: the table is package.loaded[name] if that is a table,
// else the global `name` if that is a table, else a new table assigned as
// that global (an ordinary assignment, which a strict globals table sees);
// any other global is a name conflict, with 5.1's message. The table is
// recorded in package.loaded and left on the stack with the functions in it.
void register_module(lua_State* L, const char* name, const luaL_Reg* functions) {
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
void register_module(lua_State* L, const char* name, const luaL_Reg* functions) {
    luaL_register(L, name, functions);
}
#endif

const luaL_Reg kFunctions[] = {
    {"get_nameservers", get_nameservers},
    {"get_consolecolor", get_consolecolor},
    {"set_consolecolor", set_consolecolor},
    {nullptr, nullptr},
};

}  // namespace

UTIL_WINDOWS_EXPORT int luaopen_util_windows(lua_State* L) {
    register_module(L, "windows", kFunctions);
    lua_pushlstring(L, "version", 7);
    lua_pushlstring(L, "-3.14", 5);
    lua_settable(L, -3);
    return 1;
}
