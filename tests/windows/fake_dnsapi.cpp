// A test-only dnsapi.dll: DnsQueryConfig returns what the test scripted and
// records how it was called. The tests install it as the system's dnsapi.dll
// only in a Wine prefix of their own. Planted beside a host program instead,
// it stands for a hostile DLL, and its unscripted answer is 6.6.6.6.
#include <cstring>

#include "fake_dnsapi.hpp"

namespace {

LONG scripted_status = 0;
unsigned char scripted_bytes[4096] = {1, 0, 0, 0, 6, 6, 6, 6};
DWORD scripted_size = 8;

FakeDnsCall last_call = {};
LONG call_count = 0;

}  // namespace

extern "C" {

__declspec(dllexport) LONG WINAPI DnsQueryConfig(int config_type, DWORD flags,
                                                 const wchar_t* adapter_name,
                                                 void* reserved, void* buffer,
                                                 DWORD* length) {
    ++call_count;
    last_call = {config_type, flags,  adapter_name,         reserved,
                 buffer,      length != nullptr, length ? *length : 0};
    if (scripted_status == 0 && buffer != nullptr && length != nullptr)
        std::memcpy(buffer, scripted_bytes,
                    scripted_size < *length ? scripted_size : *length);
    return scripted_status;
}

__declspec(dllexport) void WINAPI FakeDnsScript(LONG status, const void* bytes,
                                                DWORD size) {
    scripted_status = status;
    scripted_size = size < sizeof scripted_bytes ? size : sizeof scripted_bytes;
    std::memcpy(scripted_bytes, bytes, scripted_size);
}

__declspec(dllexport) LONG WINAPI FakeDnsLastCall(FakeDnsCall* out) {
    *out = last_call;
    return call_count;
}

}  // extern "C"
