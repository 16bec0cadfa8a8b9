// DnsQueryConfig: forwarded to the Windows DNS client, loaded from the
// system folder only.
//
// Windows resolves a DLL's imports by the standard search order, which starts
// in the host program's folder, and dnsapi.dll is not one of the KnownDLLs:
// a direct import would take any dnsapi.dll planted beside the host. So the
// DLL is loaded by its full path in the system folder on the first call, on
// every Windows version, and the function's address is kept for every later
// call, as Windows keeps an imported DLL loaded. Threads that race on the
// first call each load it, which only counts up the DLL's references.

#include <windows.h>
#include <windns.h>

#include <atomic>
#include <cstring>

#include "../platform.hpp"

namespace platform {
namespace {

using QueryConfig = DNS_STATUS(WINAPI*)(DNS_CONFIG_TYPE, DWORD, PCWSTR, PVOID,
                                        PVOID, PDWORD);

std::atomic<QueryConfig> resolved{nullptr};

// <system folder>\dnsapi.dll. LOAD_WITH_ALTERED_SEARCH_PATH makes the
// loader look for its own dependencies in that folder first, too.
HMODULE load_from_system_folder() {
    static const wchar_t kName[] = L"\\dnsapi.dll";
    wchar_t path[MAX_PATH];
    const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
    if (folder == 0) return nullptr;
    if (folder + sizeof kName / sizeof kName[0] > MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    std::memcpy(path + folder, kName, sizeof kName);
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// DnsQueryConfig, or null with the loader's code as the last error.
QueryConfig query_config() {
    QueryConfig query = resolved.load(std::memory_order_acquire);
    if (query != nullptr) return query;
    HMODULE dll = load_from_system_folder();
    if (dll == nullptr) return nullptr;
    // Through a generic function pointer, as GetProcAddress's result must be.
    query = reinterpret_cast<QueryConfig>(reinterpret_cast<void (*)()>(
        GetProcAddress(dll, "DnsQueryConfig")));
    if (query == nullptr) {
        // A DLL without the function is of no use: let it go, and keep the
        // lookup's code, which FreeLibrary may overwrite.
        const DWORD code = GetLastError();
        FreeLibrary(dll);
        SetLastError(code);
        return nullptr;
    }
    resolved.store(query, std::memory_order_release);
    return query;
}

}  // namespace

DnsStatus dns_query_config(int config, std::uint32_t flags,
                           const wchar_t* adapter_name, void* reserved,
                           void* buffer, std::uint32_t* length) {
    const QueryConfig query = query_config();
    if (query == nullptr) return dns_status(GetLastError());
    // DWORD is unsigned long here, so the length travels through one.
    DWORD native_length = *length;
    const DNS_STATUS status =
        query(static_cast<DNS_CONFIG_TYPE>(config), flags, adapter_name,
              reserved, buffer, &native_length);
    *length = native_length;
    return status;
}

}  // namespace platform
