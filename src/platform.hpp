// The platform seam: the DNS client and console operations the module calls.
//
// Each function mirrors one Windows operation, with the same arguments, the
// same results and the same status and last-error codes. The build links one
// implementation: src/win32 forwards to the real API, src/posix is the
// stand-in for POSIX systems, and tests/fake scripts the results for tests.
#ifndef UTIL_WINDOWS_PLATFORM_HPP
#define UTIL_WINDOWS_PLATFORM_HPP

#include <cstdint>

namespace platform {

// ---- Codes ----
// Every implementation speaks Windows' codes, so the module's messages read
// the same everywhere. Each code is defined here once.

using LastError = std::uint32_t;  // what GetLastError returns (a DWORD)
using DnsStatus = std::int32_t;   // DNS_STATUS, what DnsQueryConfig returns

// Win32 error codes, as last errors.
constexpr LastError kErrorInvalidHandle = 6;       // ERROR_INVALID_HANDLE
constexpr LastError kErrorWriteFault = 29;         // ERROR_WRITE_FAULT
constexpr LastError kErrorInvalidParameter = 87;   // ERROR_INVALID_PARAMETER
constexpr LastError kErrorMoreData = 234;          // ERROR_MORE_DATA

// DnsQueryConfig returns 0, one of its own DNS codes, or a Win32 error code.
constexpr DnsStatus kDnsSuccess = 0;
constexpr DnsStatus kDnsErrorNoDnsServers = 9852;  // DNS_ERROR_NO_DNS_SERVERS
constexpr DnsStatus dns_status(LastError code) {
    return static_cast<DnsStatus>(code);
}

// ---- DNS client (dnsapi) ----

constexpr int kDnsConfigDnsServerList = 6;  // DNS_CONFIG_TYPE value

// DnsQueryConfig. With flags 0 the result goes into the caller's buffer of
// *length bytes; the module always passes a length. For the server list that
// result is an IP4_ARRAY: a 32-bit count, then that many IPv4 addresses in
// network byte order.
DnsStatus dns_query_config(int config, std::uint32_t flags,
                           const wchar_t* adapter_name, void* reserved,
                           void* buffer, std::uint32_t* length);

// ---- Console (kernel32) ----

using Handle = void*;  // HANDLE

// The standard handles, as the DWORDs that GetStdHandle takes.
constexpr std::uint32_t kStdInputHandle = static_cast<std::uint32_t>(-10);
constexpr std::uint32_t kStdOutputHandle = static_cast<std::uint32_t>(-11);
constexpr std::uint32_t kStdErrorHandle = static_cast<std::uint32_t>(-12);

// INVALID_HANDLE_VALUE: all bits set. A null handle is a different thing,
// meaning "no such standard handle".
inline Handle invalid_handle() {
    return reinterpret_cast<Handle>(~std::uintptr_t{0});
}

struct Coord {  // COORD
    std::int16_t x;
    std::int16_t y;
};

struct SmallRect {  // SMALL_RECT
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};

struct ScreenBufferInfo {  // CONSOLE_SCREEN_BUFFER_INFO
    Coord size;
    Coord cursor_position;
    std::uint16_t attributes;
    SmallRect window;
    Coord maximum_window_size;
};

// GetStdHandle.
Handle get_std_handle(std::uint32_t which);

// GetConsoleScreenBufferInfo. True on success.
bool get_console_screen_buffer_info(Handle console, ScreenBufferInfo* info);

// ReadConsoleOutputAttribute: `count` cells from `from` into `attributes`,
// and the number of cells read into *cells_read (never null).
bool read_console_output_attribute(Handle console, std::uint16_t* attributes,
                                   std::uint32_t count, Coord from,
                                   std::uint32_t* cells_read);

// SetConsoleTextAttribute.
bool set_console_text_attribute(Handle console, std::uint16_t attribute);

// GetLastError: the code of the calling thread's last failed operation.
LastError get_last_error();

}  // namespace platform

#endif
