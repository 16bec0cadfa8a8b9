// util.windows: the Lua-facing side of the module.
//
// Lua errors longjmp through these frames, so every local here is trivially
// destructible, and platform results are read into plain values before the
// first Lua call that could raise.

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "platform.hpp"

#if defined(_WIN32)
#define UTIL_WINDOWS_EXPORT extern "C" __declspec(dllexport)
#else
#define UTIL_WINDOWS_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

constexpr std::uint32_t kQueryBufferSize = 1024;
constexpr std::uint32_t kAddressOffset = 4;  // after IP4_ARRAY's AddrCount
constexpr std::uint32_t kMaxAddresses =
    (kQueryBufferSize - kAddressOffset) / 4;  // 255

// nil and "<operation>: <last error>". The code is read first, before any
// Lua call can overwrite it.
int push_platform_failure(lua_State* L, const char* operation) {
    const auto code = static_cast<std::int32_t>(platform::get_last_error());
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %d", operation, static_cast<int>(code));
    return 2;
}

int get_nameservers(lua_State* L) {
    alignas(4) unsigned char buffer[kQueryBufferSize];
    std::uint32_t length = kQueryBufferSize;
    // A success that wrote nothing then reads as an empty list, not as
    // whatever was on the stack.
    std::memset(buffer, 0, kAddressOffset);
    const platform::DnsStatus status = platform::dns_query_config(
        platform::kDnsConfigDnsServerList, 0, nullptr, nullptr, buffer,
        &length);
    if (status != 0) {
        lua_pushnil(L);
        lua_pushfstring(L, "DnsQueryConfig returned %d",
                        static_cast<int>(status));
        return 2;
    }

    std::uint32_t count;
    std::memcpy(&count, buffer, sizeof count);
    // A count larger than the buffer can hold cannot be true; list the
    // addresses that are really there and read nothing past the buffer.
    if (count > kMaxAddresses) count = kMaxAddresses;

    lua_createtable(L, static_cast<int>(count), 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* octet = buffer + kAddressOffset + 4 * i;
        char text[16] = {};
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", octet[0], octet[1],
                      octet[2], octet[3]);
        lua_pushstring(L, text);
        lua_rawseti(L, -2, static_cast<int>(i) + 1);
    }
    return 1;
}

int get_consolecolor(lua_State* L) {
    const platform::Handle console =
        platform::get_std_handle(platform::kStdOutputHandle);
    if (console == platform::invalid_handle())
        return push_platform_failure(L, "GetStdHandle");

    platform::ScreenBufferInfo info;
    if (!platform::get_console_screen_buffer_info(console, &info))
        return push_platform_failure(L, "GetConsoleScreenBufferInfo");

    // Zeroed so that a success that read no cell cannot return garbage.
    std::uint16_t attributes[2] = {0, 0};
    std::uint32_t cells_read = 0;
    if (!platform::read_console_output_attribute(
            console, attributes, 2, info.cursor_position, &cells_read))
        return push_platform_failure(L, "ReadConsoleOutputAttribute");

    lua_pushnumber(L, attributes[0]);
    return 1;
}

int set_consolecolor(lua_State* L) {
    const lua_Integer requested = luaL_checkinteger(L, 1);
    const auto attribute = static_cast<std::uint16_t>(requested & 0xFFFF);

    const platform::Handle console =
        platform::get_std_handle(platform::kStdOutputHandle);
    if (console == platform::invalid_handle())
        return push_platform_failure(L, "GetStdHandle");
    if (!platform::set_console_text_attribute(console, attribute))
        return push_platform_failure(L, "SetConsoleTextAttribute");

    lua_pushboolean(L, 1);
    return 1;
}

const luaL_Reg kFunctions[] = {
    {"get_nameservers", get_nameservers},
    {"get_consolecolor", get_consolecolor},
    {"set_consolecolor", set_consolecolor},
    {nullptr, nullptr},
};

}  // namespace

UTIL_WINDOWS_EXPORT int luaopen_util_windows(lua_State* L) {
    luaL_register(L, "windows", kFunctions);
    lua_pushlstring(L, "version", 7);
    lua_pushlstring(L, "-3.14", 5);
    lua_settable(L, -3);
    return 1;
}
