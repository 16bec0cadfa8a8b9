// DnsQueryConfig on POSIX systems: the name servers of the system's own
// resolver, read through the C library so that its reading of resolv.conf,
// quirks and limits included, is exactly what we report.

#include <netinet/in.h>
#include <resolv.h>

#include <cstring>

#include "../platform.hpp"

namespace platform {

DnsStatus dns_query_config(int config, std::uint32_t flags,
                           const wchar_t* adapter_name, void* reserved,
                           void* buffer, std::uint32_t* length) {
    // Only the machine-wide server list into the caller's buffer is served.
    if (length == nullptr || config != kDnsConfigDnsServerList || flags != 0 ||
        adapter_name != nullptr || reserved != nullptr)
        return dns_status(kErrorInvalidParameter);

    // A fresh resolver state on every call, so a changed configuration
    // shows at once.
    struct __res_state resolver;
    std::memset(&resolver, 0, sizeof resolver);
    if (res_ninit(&resolver) != 0) return kDnsErrorNoDnsServers;

    // The resolver keeps IPv4 servers in nsaddr_list; the slot of an IPv6
    // server there has no family.
    std::uint32_t addresses[MAXNS];
    std::uint32_t count = 0;
    for (int i = 0; i < resolver.nscount && i < MAXNS; ++i) {
        const sockaddr_in& server = resolver.nsaddr_list[i];
        if (server.sin_family == AF_INET)
            addresses[count++] = server.sin_addr.s_addr;
    }
    res_nclose(&resolver);

    if (count == 0) return kDnsErrorNoDnsServers;

    const std::uint32_t needed = sizeof count + count * sizeof addresses[0];
    if (buffer == nullptr || *length < needed) {
        *length = needed;
        return dns_status(kErrorMoreData);
    }
    auto* out = static_cast<unsigned char*>(buffer);
    std::memcpy(out, &count, sizeof count);
    std::memcpy(out + sizeof count, addresses, count * sizeof addresses[0]);
    *length = needed;
    return kDnsSuccess;
}

}  // namespace platform
