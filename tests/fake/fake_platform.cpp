/*
 * Answers the platform functions from one scripted record and logs the calls in another, so the
 * module can run without a console or a DNS client. A test calls reset, edits what script()
 * returns, runs the module and then reads calls(). The logging operations record a call before
 * they look at the script, so calls scripted to fail show up as well. The state is plain globals
 * without locks, so use it from one thread at a time.
 */
#include "fake_platform.hpp"

#include <algorithm>
#include <cstring>

namespace fake {
namespace {

Script the_script;
Calls the_calls;
platform::LastError last_error = 0;

// Success leaves the last error as it was; only a failure overwrites it.
bool finish(const Outcome& outcome) {
    if (!outcome.ok) last_error = outcome.error;
    return outcome.ok;
}

}  // namespace

Script& script() { return the_script; }
Calls& calls() { return the_calls; }

void set_last_error(platform::LastError code) { last_error = code; }

// Assigns in place, so references got from script() and calls() stay good across a reset.
void reset() {
    the_script = Script{};
    the_calls = Calls{};
    last_error = 0;
}

// Four count bytes in the machine's own order, then the addresses: the single address {1, 2, 3, 4}
// gives 01 00 00 00 01 02 03 04 on a little-endian machine.
std::vector<unsigned char> ip4_array(
    const std::vector<std::vector<unsigned char>>& addresses) {
    const auto count = static_cast<std::uint32_t>(addresses.size());
    std::vector<unsigned char> bytes(sizeof count);
    std::memcpy(bytes.data(), &count, sizeof count);
    for (const auto& address : addresses)
        bytes.insert(bytes.end(), address.begin(), address.end());
    return bytes;
}

}  // namespace fake

namespace platform {

using fake::the_calls;
using fake::the_script;

DnsStatus dns_query_config(int config, std::uint32_t flags,
                           const wchar_t* adapter_name, void* reserved,
                           void* buffer, std::uint32_t* length) {
    the_calls.order.push_back("DnsQueryConfig");
    the_calls.dns.push_back({config, flags, adapter_name, reserved,
                             buffer != nullptr, length ? *length : 0});
    if (the_script.dns_status == 0 && buffer != nullptr && length != nullptr) {
        // Copies what fits and leaves *length alone: 12 scripted bytes against a length of 8 give
        // 8.
        const std::size_t n = std::min<std::size_t>(
            the_script.dns_result.size(), *length);
        if (n > 0) std::memcpy(buffer, the_script.dns_result.data(), n);
    }
    return the_script.dns_status;
}

Handle get_std_handle(std::uint32_t which) {
    the_calls.order.push_back("GetStdHandle");
    the_calls.std_handle.push_back(which);
    // A scripted null handle leaves the last error alone.
    if (the_script.std_handle == invalid_handle())
        fake::last_error = the_script.std_handle_error;
    return the_script.std_handle;
}

bool get_console_screen_buffer_info(Handle console, ScreenBufferInfo* info) {
    the_calls.order.push_back("GetConsoleScreenBufferInfo");
    the_calls.screen_buffer_info.push_back(console);
    if (!fake::finish(the_script.screen_buffer_info)) return false;
    *info = ScreenBufferInfo{{80, 25},
                             the_script.cursor_position,
                             the_script.current_attribute,
                             {0, 0, 79, 24},
                             {80, 25}};
    return true;
}

bool read_console_output_attribute(Handle console, std::uint16_t* attributes,
                                   std::uint32_t count, Coord from,
                                   std::uint32_t* cells_read) {
    the_calls.order.push_back("ReadConsoleOutputAttribute");
    the_calls.read_attribute.push_back({console, count, from});
    if (!fake::finish(the_script.read_attribute)) return false;
    // The count reported goes out as scripted, even when it disagrees with the number copied here.
    const std::size_t n =
        std::min<std::size_t>(the_script.cells.size(), count);
    std::copy_n(the_script.cells.begin(), n, attributes);
    *cells_read = the_script.cells_reported;
    return true;
}

bool set_console_text_attribute(Handle console, std::uint16_t attribute) {
    the_calls.order.push_back("SetConsoleTextAttribute");
    the_calls.set_attribute.push_back({console, attribute});
    if (the_script.on_set_attribute) the_script.on_set_attribute();
    return fake::finish(the_script.set_attribute);
}

LastError get_last_error() { return fake::last_error; }

}  // namespace platform
