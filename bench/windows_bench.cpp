// Under Wine: DnsQueryConfig through the module's platform layer, which loads
// dnsapi.dll from the system folder once and then calls a cached pointer,
// against a direct import of the same function, and what that difference
// weighs in a whole get_nameservers() call of the module loaded by Lua; and
// set_consolecolor against the same call without its flush of the host's
// io.stdout. They run in alternating blocks in one process, so machine noise
// falls on all alike; prints medians of the rounds.
#include <windows.h>
#include <windns.h>

#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "platform.hpp"

// The module without its flush of io.stdout (bench/unflushed.cmake).
extern "C" int luaopen_unflushed(lua_State* L);

namespace {

constexpr int kBlock = 2000;
constexpr int kRounds = 41;

void through_platform() {
    alignas(4) unsigned char buffer[1024];
    std::uint32_t length = sizeof buffer;
    platform::dns_query_config(platform::kDnsConfigDnsServerList, 0, nullptr, nullptr,
                               buffer, &length);
}

void direct_import() {
    alignas(4) unsigned char buffer[1024];
    DWORD length = sizeof buffer;
    DnsQueryConfig(DnsConfigDnsServerList, 0, nullptr, nullptr, buffer, &length);
}

lua_State* L = nullptr;

void module_call() {
    lua_getfield(L, 1, "get_nameservers");
    lua_call(L, 0, 1);
    lua_settop(L, 1);
}

void set_call(const char* name) {
    lua_getfield(L, 1, name);
    lua_pushinteger(L, 7);
    lua_call(L, 1, 1);
    lua_settop(L, 1);
}
void module_set() { set_call("set_consolecolor"); }
void unflushed_set() { set_call("unflushed_set_consolecolor"); }

double seconds_per_call(void (*call)()) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kBlock; ++i) call();
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart / kBlock;
}

}  // namespace

int main() {
    L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dostring(L, "return require 'util.windows'") != 0) {
        std::printf("loading util.windows: %s\n", lua_tostring(L, -1));
        return 1;
    }
    through_platform();  // the one load, outside the timing
    direct_import();
    module_call();
    std::vector<double> ratios, shares;
    for (int round = 0; round < kRounds; ++round) {
        void (*order[3])() = {through_platform, direct_import, module_call};
        std::rotate(order, order + round % 3, order + 3);
        double platform = 0, direct = 0, module = 0;
        for (auto call : order) {
            const double t = seconds_per_call(call);
            (call == through_platform ? platform : call == direct_import ? direct : module) = t;
        }
        ratios.push_back(platform / direct);
        shares.push_back((platform - direct) / module);
    }
    // The flush's share: both sets in turns, on the same standard output.
    lua_pushcfunction(L, luaopen_unflushed);
    lua_call(L, 0, 1);
    lua_getfield(L, -1, "set_consolecolor");
    lua_setfield(L, 1, "unflushed_set_consolecolor");
    lua_pop(L, 1);
    std::vector<double> set_ratios;
    for (int round = 0; round < kRounds; ++round) {
        const bool module_first = round % 2 == 0;
        const double first = seconds_per_call(module_first ? module_set : unflushed_set);
        const double second = seconds_per_call(module_first ? unflushed_set : module_set);
        set_ratios.push_back(module_first ? first / second : second / first);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(shares.begin(), shares.end());
    std::sort(set_ratios.begin(), set_ratios.end());
    std::printf("%-64s %8.3f\n", "DnsQueryConfig, platform layer (loaded once) / direct import",
                ratios[ratios.size() / 2]);
    std::printf("%-64s %8.3f\n", "that difference / a whole get_nameservers() call",
                shares[shares.size() / 2]);
    std::printf("%-64s %8.3f\n", "set_consolecolor / the same without the flush of io.stdout",
                set_ratios[set_ratios.size() / 2]);
    lua_close(L);
    return 0;
}
