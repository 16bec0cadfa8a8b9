// An embedded Lua 5.1 host, with the module preloaded, against the fake.
#ifndef UTIL_WINDOWS_LUA_HOST_HPP
#define UTIL_WINDOWS_LUA_HOST_HPP

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fake_platform.hpp"
#include "preload.hpp"

// What the host's allocator leaves as the last error: a Lua call that
// allocates may change it, as a real system call would.
constexpr platform::LastError kLastErrorFromLua = 0xDEAD;

// Fills the stack below the caller with a pattern, so that a local the
// module forgets to clear reads as 0xAA... and not as a lucky zero.
[[gnu::noinline]] inline void dirty_stack() {
    volatile unsigned char junk[16384];
    for (auto& byte : junk) byte = 0xAA;
}

class LuaHost : public ::testing::Test {
protected:
    lua_State* L = nullptr;

    // Counted by the host's allocator.
    struct Allocations {
        long made = 0;     // new blocks and growths
        long growths = 0;  // of these, existing blocks made larger
    } allocations;

    void SetUp() override {
        fake::reset();
        L = lua_newstate(allocate, &allocations);
        luaL_openlibs(L);
        preload_module(L);
    }

    void TearDown() override { lua_close(L); }

    // Runs a chunk; returns "" on success, else the error message.
    std::string run(const std::string& chunk) {
        if (luaL_loadstring(L, chunk.c_str()) != 0 ||
            lua_pcall(L, 0, 0, 0) != 0) {
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            return message;
        }
        return "";
    }

    // Requires the module and calls module[name] directly as the C function
    // it is, with `nargs` arguments already pushed by `push_args`. Returns
    // how many values the call left above its arguments, which must be the
    // count it returned; its results stay on the stack from index 1.
    template <typename PushArgs>
    int call_direct(const char* name, PushArgs push_args) {
        EXPECT_EQ(run("windows_module = require 'util.windows'"), "");
        lua_getglobal(L, "windows_module");
        lua_getfield(L, -1, name);
        lua_CFunction function = lua_tocfunction(L, -1);
        lua_settop(L, 0);
        EXPECT_NE(function, nullptr) << name;
        push_args();
        const int nargs = lua_gettop(L);
        dirty_stack();
        allocations = Allocations{};  // count the call's own
        const int returned = function(L);
        EXPECT_EQ(lua_gettop(L), nargs + returned)
            << name << " left other values on the stack";
        for (int i = 0; i < nargs; ++i) lua_remove(L, 1);  // keep the results
        return returned;
    }

    int call_direct(const char* name) {
        return call_direct(name, [] {});
    }

private:
    static void* allocate(void* counts, void* block, size_t old_size,
                          size_t new_size) {
        if (new_size == 0) {
            std::free(block);
            return nullptr;
        }
        if (new_size > old_size) {
            auto* counted = static_cast<Allocations*>(counts);
            ++counted->made;
            if (block != nullptr && old_size > 0) ++counted->growths;
        }
        fake::set_last_error(kLastErrorFromLua);
        return std::realloc(block, new_size);
    }
};

#endif
