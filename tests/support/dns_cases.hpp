// The DNS cases that both the unit tests (against the scripted platform)
// and the Windows tests (against the scripted dnsapi.dll) run: each
// address's four bytes, in memory order, with the text get_nameservers
// gives for it; and failure statuses with their messages.
#ifndef UTIL_WINDOWS_DNS_CASES_HPP
#define UTIL_WINDOWS_DNS_CASES_HPP

#include <cstdint>

namespace dns_cases {

struct Address {
    unsigned char bytes[4];
    const char* text;
};
inline constexpr Address kAddresses[] = {
    {{0xC0, 0xA8, 0x01, 0xFE}, "192.168.1.254"},
    {{0x0A, 0x00, 0x00, 0x01}, "10.0.0.1"},
    {{0x00, 0x00, 0x00, 0x00}, "0.0.0.0"},
    {{0xFF, 0xFF, 0xFF, 0xFF}, "255.255.255.255"},
    {{0x01, 0x02, 0x03, 0x04}, "1.2.3.4"},
};

// A status, signed as DNS_STATUS is, and the message in signed decimal.
struct Failure {
    std::int32_t status;
    const char* message;
};
inline constexpr Failure kFailures[] = {
    {234, "DnsQueryConfig returned 234"},
    {9852, "DnsQueryConfig returned 9852"},
    {-1, "DnsQueryConfig returned -1"},
    {INT32_MIN, "DnsQueryConfig returned -2147483648"},
};

}  // namespace dns_cases

#endif
