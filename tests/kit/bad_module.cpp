// A module DLL that crashes or hangs when Lua opens it, as KIT_BAD_MODULE
// says ("hang"; anything else crashes): the kit's check plants it in the
// package folder (check.sh, crash and hang), and the kit must end and say
// why. It is never shipped.
#include <windows.h>

extern "C" __declspec(dllexport) int luaopen_util_windows(void*) {
    char mode[16] = "";
    GetEnvironmentVariableA("KIT_BAD_MODULE", mode, sizeof mode);
    if (lstrcmpA(mode, "hang") == 0) {
        for (;;) Sleep(1000);
    }
    *reinterpret_cast<volatile int*>(static_cast<ULONG_PTR>(16)) = 1;
    return 0;
}
