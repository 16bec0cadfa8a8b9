// A test-only dnsapi.dll that lacks DnsQueryConfig: the module must give
// GetProcAddress's code and let the DLL go again. The tests install it as
// the system's dnsapi.dll only in a Wine prefix of their own.
#include <windows.h>

extern "C" __declspec(dllexport) LONG WINAPI DnsSomethingElse() { return 0; }
