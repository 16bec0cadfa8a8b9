// The scripting interface of the test-only dnsapi.dll (fake_dnsapi.cpp),
// shared with the program that scripts it.
#ifndef UTIL_WINDOWS_FAKE_DNSAPI_HPP
#define UTIL_WINDOWS_FAKE_DNSAPI_HPP

#include <windows.h>

// How DnsQueryConfig was last called.
struct FakeDnsCall {
    int config_type;
    DWORD flags;
    const wchar_t* adapter_name;
    void* reserved;
    void* buffer;
    BOOL had_length;
    DWORD length;  // *length as it was when the call was made
};

// FakeDnsScript(status, bytes, size): what every later call returns: the
// status, and on status 0 the first `size` bytes copied into the caller's
// buffer (no more than its length).
using FakeDnsScriptFn = void(WINAPI*)(LONG status, const void* bytes, DWORD size);
// FakeDnsLastCall(out): the number of calls so far; the last one into *out.
using FakeDnsLastCallFn = LONG(WINAPI*)(FakeDnsCall* out);

#endif
