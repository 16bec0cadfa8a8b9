// set_consolecolor as it was before it flushed the host's io.stdout: the
// same argument and platform calls, without the flush through Lua. The
// benchmarks run it beside the module's own, to weigh what that flush
// costs of a call. A failed set returns false here, not the module's
// message, which costs more: on a standard output that is no console the
// ratio counts that difference too, and overstates the flush.
#ifndef UTIL_WINDOWS_UNFLUSHED_SET_HPP
#define UTIL_WINDOWS_UNFLUSHED_SET_HPP

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "platform.hpp"

inline int unflushed_set_consolecolor(lua_State* L) {
    const auto attribute = static_cast<std::uint16_t>(luaL_checkinteger(L, 1) & 0xFFFF);
    const platform::Handle console = platform::get_std_handle(platform::kStdOutputHandle);
    lua_pushboolean(L, console != platform::invalid_handle() &&
                           platform::set_console_text_attribute(console, attribute));
    return 1;
}

#endif
