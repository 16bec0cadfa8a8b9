// get_nameservers against the same work done the usual way: create the
// table with its array sized, format each address with snprintf("%d.%d.%d.%d"),
// push it and set it raw. Both run side by side on one Lua state, over a
// platform that only copies a prepared answer; beside them, the zeroing of
// the query buffer alone, as a share of a call. Also counts the Lua
// allocations of one call.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tests/support/preload.hpp"
#include "lean_platform.hpp"
#include "side_by_side.hpp"

namespace {

const int kCounts[] = {0, 1, 3, 16, 255};

void prepare_addresses(int n) {
    const auto count = static_cast<std::uint32_t>(n);
    std::memcpy(lean::dns_result, &count, 4);
    for (int i = 0; i < n; ++i) {
        unsigned char* address = lean::dns_result + 4 + 4 * i;
        address[0] = 192;
        address[1] = 168;
        address[2] = static_cast<unsigned char>(i);
        address[3] = static_cast<unsigned char>(255 - i);
    }
    lean::dns_bytes = 4 + 4 * static_cast<std::size_t>(n);
}

// The same answer built with the C library's formatting.
int baseline_nameservers(lua_State* L) {
    std::uint32_t count;
    std::memcpy(&count, lean::dns_result, 4);
    lua_createtable(L, static_cast<int>(count), 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* o = lean::dns_result + 4 + 4 * i;
        char text[16];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", o[0], o[1], o[2], o[3]);
        lua_pushstring(L, text);
        lua_rawseti(L, -2, static_cast<int>(i) + 1);
    }
    return 1;
}

long allocations = 0;

void* counting_alloc(void*, void* block, size_t old_size, size_t new_size) {
    if (new_size == 0) {
        std::free(block);
        return nullptr;
    }
    if (new_size > old_size) ++allocations;
    return std::realloc(block, new_size);
}

lua_State* new_state(lua_CFunction* module) {
    lua_State* L = lua_newstate(counting_alloc, nullptr);
    luaL_openlibs(L);
    preload_module(L);
    luaL_dostring(L, "return require 'util.windows'");
    lua_getfield(L, -1, "get_nameservers");
    *module = lua_tocfunction(L, -1);
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return L;
}

// Allocations of one call in a fresh state, where every string is new.
long allocations_of_one_call(bool module, int n) {
    prepare_addresses(n);
    lua_CFunction get_nameservers;
    lua_State* L = new_state(&get_nameservers);
    allocations = 0;
    (module ? get_nameservers : baseline_nameservers)(L);
    const long counted = allocations;
    lua_close(L);
    return counted;
}

// What get_nameservers does before its query: zero the whole 1024-byte
// buffer, so that no entry it lists can be a stack byte.
void zero_query_buffer() {
    unsigned char buffer[1024];
    std::memset(buffer, 0, sizeof buffer);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
}

void compare(benchmark::State& state, int n) {
    prepare_addresses(n);
    lua_CFunction get_nameservers;
    lua_State* L = new_state(&get_nameservers);
    side_by_side(state, {{"module", [&] { get_nameservers(L); lua_settop(L, 0); }},
                         {"baseline", [&] { baseline_nameservers(L); lua_settop(L, 0); }},
                         {"zeroing", zero_query_buffer}});
    lua_close(L);
}

std::string name_for(int n) { return "get_nameservers/" + std::to_string(n); }

}  // namespace

int main(int argc, char** argv) {
    std::printf("%-60s %9s %9s\n", "Lua allocations of one call (fresh strings)", "module",
                "baseline");
    for (int n : kCounts) {
        const long module = allocations_of_one_call(true, n);
        const long baseline = allocations_of_one_call(false, n);
        std::printf("%-60s %9ld %9ld\n", ("n = " + std::to_string(n)).c_str(), module, baseline);
    }
    std::printf("\n");

    std::vector<Ratio> ratios;
    for (int n : kCounts) {
        benchmark::RegisterBenchmark(name_for(n).c_str(), compare, n);
        ratios.push_back({"get_nameservers time, module / with snprintf, n=" + std::to_string(n),
                          name_for(n), "module_ns", "baseline_ns"});
        ratios.push_back({"  its buffer's zeroing / the whole call, n=" + std::to_string(n),
                          name_for(n), "zeroing_ns", "module_ns"});
    }
    const int status = run_with_ratios(argc, argv, ratios, [](const RatioReporter& r) {
        // Linear in n: one more address costs the same at 255 as at 16.
        const double t0 = r.median(name_for(0), "module_ns");
        const double at16 = (r.median(name_for(16), "module_ns") - t0) / 16;
        const double at255 = (r.median(name_for(255), "module_ns") - t0) / 255;
        if (at16 > 0) print_ratio("module cost per address, n=255 / n=16", at255 / at16);
    });
    return status;
}
