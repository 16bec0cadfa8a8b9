// A scripted stand-in for the platform seam: each operation returns what the
// test scripted and records how it was called.
#ifndef UTIL_WINDOWS_FAKE_PLATFORM_HPP
#define UTIL_WINDOWS_FAKE_PLATFORM_HPP

#include <string>
#include <vector>

#include "platform.hpp"

namespace fake {

// A console operation's outcome; `error` becomes the last error on failure.
struct Outcome {
    bool ok = true;
    platform::LastError error = 0;
};

struct Script {
    // DnsQueryConfig: the status, and on success the bytes put at the start
    // of the caller's buffer (never more than its length).
    platform::DnsStatus dns_status = 0;
    std::vector<unsigned char> dns_result;

    // GetStdHandle: the handle it returns, and the last error it leaves.
    platform::Handle std_handle = reinterpret_cast<platform::Handle>(0x1234);
    platform::LastError std_handle_error = 0;

    Outcome screen_buffer_info;
    platform::Coord cursor_position = {0, 0};
    std::uint16_t current_attribute = 0;  // the info record's wAttributes

    // ReadConsoleOutputAttribute: cells written into the buffer, and the
    // count reported as read.
    Outcome read_attribute;
    std::vector<std::uint16_t> cells = {7, 7};
    std::uint32_t cells_reported = 2;

    Outcome set_attribute;
    // Called as SetConsoleTextAttribute is entered, to see what the host's
    // output held at that moment.
    void (*on_set_attribute)() = nullptr;
};

struct DnsCall {
    int config;
    std::uint32_t flags;
    const wchar_t* adapter_name;
    void* reserved;
    bool has_buffer;
    std::uint32_t length;  // as it was when the call was made
};

struct ReadCall {
    platform::Handle console;
    std::uint32_t count;
    platform::Coord from;
};

struct SetCall {
    platform::Handle console;
    std::uint16_t attribute;
};

struct Calls {
    std::vector<std::string> order;  // operation names, as called
    std::vector<DnsCall> dns;
    std::vector<std::uint32_t> std_handle;
    std::vector<platform::Handle> screen_buffer_info;
    std::vector<ReadCall> read_attribute;
    std::vector<SetCall> set_attribute;
};

Script& script();
Calls& calls();
void reset();  // the default script, no calls, last error 0

// Sets the last error, as any system call the host makes may do between
// the module's platform calls: a test's Lua allocator calls it to show that
// the module reads the code before it calls Lua.
void set_last_error(platform::LastError code);

// An IP4_ARRAY of `addresses`, each four bytes in memory order.
std::vector<unsigned char> ip4_array(
    const std::vector<std::vector<unsigned char>>& addresses);

}  // namespace fake

#endif
