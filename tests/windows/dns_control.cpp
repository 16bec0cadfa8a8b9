// A control program that imports DnsQueryConfig the ordinary way, so that
// Windows' standard search order finds dnsapi.dll: prints the servers it
// gets, one dotted address a line, or the status.
#include <windows.h>
#include <windns.h>

#include <cstdio>

int main() {
    alignas(4) unsigned char buffer[1024] = {};
    DWORD length = sizeof buffer;
    const DNS_STATUS status = DnsQueryConfig(DnsConfigDnsServerList, 0, nullptr,
                                             nullptr, buffer, &length);
    if (status != 0) {
        std::printf("status %ld\n", static_cast<long>(status));
        return 1;
    }
    const auto* list = reinterpret_cast<const IP4_ARRAY*>(buffer);
    for (DWORD i = 0; i < list->AddrCount && i < 255; ++i) {
        const auto* octet = reinterpret_cast<const unsigned char*>(&list->AddrArray[i]);
        std::printf("%u.%u.%u.%u\n", octet[0], octet[1], octet[2], octet[3]);
    }
    return 0;
}
