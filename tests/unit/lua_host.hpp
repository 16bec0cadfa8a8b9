// An embedded Lua 5.1 host, with the module preloaded, against the fake.
#ifndef UTIL_WINDOWS_LUA_HOST_HPP
#define UTIL_WINDOWS_LUA_HOST_HPP

#include <gtest/gtest.h>

#include <string>

#include "fake_platform.hpp"
#include "preload.hpp"

class LuaHost : public ::testing::Test {
protected:
    lua_State* L = nullptr;

    void SetUp() override {
        fake::reset();
        L = luaL_newstate();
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
        const int returned = function(L);
        EXPECT_EQ(lua_gettop(L), nargs + returned)
            << name << " left other values on the stack";
        for (int i = 0; i < nargs; ++i) lua_remove(L, 1);  // keep the results
        return returned;
    }

    int call_direct(const char* name) {
        return call_direct(name, [] {});
    }
};

#endif
