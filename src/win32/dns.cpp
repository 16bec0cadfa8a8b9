// DnsQueryConfig: forwarded to the Windows DNS client.

#include <windows.h>
#include <windns.h>

#include "../platform.hpp"

namespace platform {

DnsStatus dns_query_config(int config, std::uint32_t flags,
                           const wchar_t* adapter_name, void* reserved,
                           void* buffer, std::uint32_t* length) {
    // DWORD is unsigned long here, so the length travels through one.
    DWORD native_length = length ? *length : 0;
    // MinGW declares the adapter name non-const; it is only read.
    const DNS_STATUS status = DnsQueryConfig(
        static_cast<DNS_CONFIG_TYPE>(config), flags,
        const_cast<wchar_t*>(adapter_name), reserved, buffer,
        length ? &native_length : nullptr);
    if (length) *length = native_length;
    return status;
}

}  // namespace platform
