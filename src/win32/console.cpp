// The console operations: forwarded to kernel32.

#include <windows.h>

#include <cstdio>

#include "../platform.hpp"

namespace platform {

Handle get_std_handle(std::uint32_t which) { return GetStdHandle(which); }

bool get_console_screen_buffer_info(Handle console, ScreenBufferInfo* info) {
    CONSOLE_SCREEN_BUFFER_INFO native;
    if (!GetConsoleScreenBufferInfo(console, &native)) return false;
    *info = ScreenBufferInfo{
        {native.dwSize.X, native.dwSize.Y},
        {native.dwCursorPosition.X, native.dwCursorPosition.Y},
        native.wAttributes,
        {native.srWindow.Left, native.srWindow.Top, native.srWindow.Right,
         native.srWindow.Bottom},
        {native.dwMaximumWindowSize.X, native.dwMaximumWindowSize.Y}};
    return true;
}

bool read_console_output_attribute(Handle console, std::uint16_t* attributes,
                                   std::uint32_t count, Coord from,
                                   std::uint32_t* cells_read) {
    DWORD native_read = 0;
    const BOOL ok = ReadConsoleOutputAttribute(
        console, attributes, count, COORD{from.x, from.y}, &native_read);
    *cells_read = native_read;
    return ok != 0;
}

bool set_console_text_attribute(Handle console, std::uint16_t attribute) {
    // The module has flushed the host's io.stdout already. This is msvcrt's
    // own stdout, the module's C runtime: in a host of another runtime, C
    // modules built by MinGW share it, and their text must reach the
    // console in the colour it was written in too.
    std::fflush(stdout);
    return SetConsoleTextAttribute(console, attribute) != 0;
}

LastError get_last_error() { return GetLastError(); }

}  // namespace platform
