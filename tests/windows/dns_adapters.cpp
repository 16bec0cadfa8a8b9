// Lists the IPv4 DNS servers that GetAdaptersAddresses reports for the
// adapters that are up, one dotted address a line, each once, in the order
// found: a second view of the machine's DNS servers, through another API
// than DnsQueryConfig.
#include <winsock2.h>
#include <iphlpapi.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

int main() {
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG status;
    do {
        buffer.resize(size);
        status = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()),
                                      &size);
    } while (status == ERROR_BUFFER_OVERFLOW);
    if (status == ERROR_NO_DATA) return 0;
    if (status != NO_ERROR) {
        std::fprintf(stderr, "GetAdaptersAddresses: %lu\n", status);
        return 1;
    }
    std::set<std::string> seen;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
         adapter != nullptr; adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp) continue;
        for (auto* server = adapter->FirstDnsServerAddress; server != nullptr;
             server = server->Next) {
            const SOCKADDR* address = server->Address.lpSockaddr;
            if (address == nullptr || address->sa_family != AF_INET) continue;
            const auto* octet = reinterpret_cast<const unsigned char*>(
                &reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
            char text[16];
            std::snprintf(text, sizeof text, "%u.%u.%u.%u", octet[0], octet[1],
                          octet[2], octet[3]);
            if (seen.insert(text).second) std::printf("%s\n", text);
        }
    }
    return 0;
}
