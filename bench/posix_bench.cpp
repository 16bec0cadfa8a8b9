// The module on the POSIX platform: get_nameservers against the pure-Lua
// reading of /etc/resolv.conf that a Linux user would write instead, and
// against the resolver call that is its floor; and the console functions on
// a pseudo-terminal, with the bytes each set writes, and set_consolecolor
// against the same call without its flush of the host's io.stdout.
#include <netinet/in.h>
#include <pty.h>
#include <resolv.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "../tests/support/preload.hpp"
#include "side_by_side.hpp"

// The module without its flush of io.stdout (bench/unflushed.cmake).
extern "C" int luaopen_unflushed(lua_State* L);

namespace {

const char* kChunk = R"lua(
  local w = require "util.windows"
  local unflushed = require "unflushed"
  local function pure_lua()
    local list = {}
    local file = io.open("/etc/resolv.conf", "r")
    if not file then return nil end
    for line in file:lines() do
      local address = line:match("^%s*nameserver%s+(%d+%.%d+%.%d+%.%d+)")
      if address then list[#list + 1] = address end
    end
    file:close()
    return list
  end
  return {
    module = w.get_nameservers,
    pure_lua = pure_lua,
    set = function() return w.set_consolecolor(12) end,
    unflushed = function() return unflushed.set_consolecolor(12) end,
    get = function() return w.get_consolecolor() end,
  }
)lua";

lua_State* new_state() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    preload_module(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, luaopen_unflushed);
    lua_setfield(L, -2, "unflushed");
    lua_pop(L, 2);
    if (luaL_dostring(L, kChunk) != 0) std::abort();
    return L;  // the functions' table at index 1
}

// Calls fields[name] through lua_pcall, as Lua code would.
void call_field(lua_State* L, const char* name) {
    lua_getfield(L, 1, name);
    if (lua_pcall(L, 0, 1, 0) != 0 || lua_isnil(L, -1)) std::abort();
    lua_settop(L, 1);
}

void resolver_call() {
    struct __res_state resolver;
    std::memset(&resolver, 0, sizeof resolver);
    if (res_ninit(&resolver) != 0) std::abort();
    benchmark::DoNotOptimize(resolver.nscount);
    res_nclose(&resolver);
}

void nameservers(benchmark::State& state) {
    lua_State* L = new_state();
    side_by_side(state, {{"module", [&] { call_field(L, "module"); }},
                         {"pure_lua", [&] { call_field(L, "pure_lua"); }},
                         {"resolver", resolver_call}});
    lua_close(L);
}

// Standard output on a fresh pseudo-terminal while the object lives; a
// thread drains and counts what reaches the terminal.
class TerminalOnStdout {
public:
    TerminalOnStdout() {
        std::fflush(stdout);
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) std::abort();
        saved_ = dup(1);
        dup2(slave_, 1);
        drain_ = std::thread([this] {
            char chunk[4096];
            ssize_t n;
            while ((n = read(master_, chunk, sizeof chunk)) > 0) bytes_ += n;
        });
    }
    // Restores standard output; returns the bytes the terminal received.
    long finish() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        close(slave_);  // the drain sees the end once no writer is left
        drain_.join();
        close(master_);
        return bytes_;
    }

private:
    int master_ = -1, slave_ = -1, saved_ = -1;
    std::thread drain_;
    std::atomic<long> bytes_{0};
};

// Both console functions on one terminal, side by side, with set_consolecolor
// without its flush, and the bytes that reached the terminal per set (both
// sets write the same).
void console(benchmark::State& state) {
    unsetenv("NO_COLOR");
    lua_State* L = new_state();
    TerminalOnStdout terminal;
    side_by_side(state, {{"set", [&] { call_field(L, "set"); }},
                         {"unflushed", [&] { call_field(L, "unflushed"); }},
                         {"get", [&] { call_field(L, "get"); }}});
    const long bytes = terminal.finish();
    state.counters["bytes_per_set"] =
        static_cast<double>(bytes) / (static_cast<double>(state.iterations()) * 16 * 2);
    lua_close(L);
}

}  // namespace

int main(int argc, char** argv) {
    const char* fixture = std::getenv("RESOLV_CONF_FIXTURE");
    std::printf("posix_bench with %s, /etc/resolv.conf: %s\n", LUA_RELEASE,
                fixture ? fixture : "the machine's own");
    benchmark::RegisterBenchmark("nameservers", nameservers);
    benchmark::RegisterBenchmark("console", console);
    return run_with_ratios(
        argc, argv,
        {{"pure-Lua resolv.conf reader / get_nameservers", "nameservers", "pure_lua_ns",
          "module_ns"},
         {"get_nameservers / one resolver call (the floor)", "nameservers", "module_ns",
          "resolver_ns"},
         {"set_consolecolor / get_consolecolor on a terminal", "console", "set_ns", "get_ns"},
         {"set_consolecolor / the same without the flush of io.stdout", "console", "set_ns",
          "unflushed_ns"}},
        [](const RatioReporter& r) {
            std::printf("%-60s %9.1f\n", "bytes written to the terminal per set_consolecolor",
                        r.median("console", "bytes_per_set"));
        });
}
