// The least a platform can do, for measuring the module's own cost: the
// DNS query copies a prepared IP4_ARRAY, the console calls just succeed.
#include <cstring>

#include "lean_platform.hpp"

namespace lean {
unsigned char dns_result[1024];
std::size_t dns_bytes = 4;
}  // namespace lean

namespace platform {

DnsStatus dns_query_config(int, std::uint32_t, const wchar_t*, void*, void* buffer,
                           std::uint32_t*) {
    std::memcpy(buffer, lean::dns_result, lean::dns_bytes);
    return 0;
}

Handle get_std_handle(std::uint32_t) { return reinterpret_cast<Handle>(1); }

bool get_console_screen_buffer_info(Handle, ScreenBufferInfo* info) {
    *info = ScreenBufferInfo{};
    return true;
}

bool read_console_output_attribute(Handle, std::uint16_t* attributes, std::uint32_t count,
                                   Coord, std::uint32_t* cells_read) {
    for (std::uint32_t i = 0; i < count; ++i) attributes[i] = 7;
    *cells_read = count;
    return true;
}

bool set_console_text_attribute(Handle, std::uint16_t) { return true; }

std::uint32_t get_last_error() { return 0; }

}  // namespace platform
