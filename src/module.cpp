// util.windows: the Lua-facing side of the module.
//
// Lua errors longjmp through these frames, so every local here is trivially
// destructible, and platform results are read into plain values before the
// first Lua call that could raise. What differs between Lua versions is in
// compat.hpp.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compat.hpp"
#include "platform.hpp"

#if defined(_WIN32)
#define UTIL_WINDOWS_EXPORT __declspec(dllexport)
#else
#define UTIL_WINDOWS_EXPORT __attribute__((visibility("default")))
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

// nil and "<operation>: <last error>". The code is read first, before any
// Lua call can overwrite it.
int push_platform_failure(lua_State* L, const char* operation) {
    const auto code = static_cast<std::int32_t>(platform::get_last_error());
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %d", operation, static_cast<int>(code));
    return 2;
}

}  // namespace

// The functions that Lua calls, with the C linkage that lua_CFunction has:
// the module's three, the flush that set_consolecolor runs under lua_pcall,
// and the entry.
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

// Calls the host's io.stdout:flush(), as the io library the host opened has
// it: package.loaded.io, not the global `io`, which a program may replace.
// Does nothing unless that `stdout` is one of the io library's files. Raises
// what the flush raises: flush_written_text runs it under lua_pcall.
static int call_io_stdout_flush(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, compat::kLoadedTable);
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

// Text the host wrote before a colour change must reach the console in the
// colour it was written in. The host's C runtime may not be the module's
// (a Visual C++ or UCRT Lua keeps its own stdout buffer), so the host's own
// io library flushes it. Its failures are ignored, but for running out of
// memory, which is raised as any allocation's would be.
static void flush_written_text(lua_State* L) {
    lua_pushcfunction(L, call_io_stdout_flush);
    const int status = lua_pcall(L, 0, 0, 0);
    if (status == LUA_ERRMEM) lua_error(L);
    if (status != 0) lua_pop(L, 1);
}

static int set_consolecolor(lua_State* L) {
    const lua_Integer requested = compat::check_integer(L, 1);
    const auto attribute = static_cast<std::uint16_t>(requested & 0xFFFF);
    flush_written_text(L);

    const platform::Handle console =
        platform::get_std_handle(platform::kStdOutputHandle);
    if (console == platform::invalid_handle())
        return push_platform_failure(L, "GetStdHandle");
    if (!platform::set_console_text_attribute(console, attribute))
        return push_platform_failure(L, "SetConsoleTextAttribute");

    lua_pushboolean(L, 1);
    return 1;
}

static const luaL_Reg kFunctions[] = {
    {"get_nameservers", get_nameservers},
    {"get_consolecolor", get_consolecolor},
    {"set_consolecolor", set_consolecolor},
    {nullptr, nullptr},
};

UTIL_WINDOWS_EXPORT int luaopen_util_windows(lua_State* L) {
    compat::register_module(L, "windows", kFunctions);
    lua_pushlstring(L, "version", 7);
    lua_pushlstring(L, "-3.14", 5);
    lua_settable(L, -3);
    return 1;
}

}  // extern "C"
