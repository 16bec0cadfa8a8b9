// Shared by the fuzz targets: one Lua state with the module loaded against
// the fake, a reader of the fuzzer's bytes, and a hard stop on any broken
// expectation.
#ifndef UTIL_WINDOWS_FUZZ_HOST_HPP
#define UTIL_WINDOWS_FUZZ_HOST_HPP

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_platform.hpp"
#include "preload.hpp"

namespace fuzz {

// Takes values off the front of the input; zeros once it runs out.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <typename T>
    T take() {
        T value{};
        const std::size_t n = size_ < sizeof value ? size_ : sizeof value;
        std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }

    std::string rest() {
        std::string bytes(reinterpret_cast<const char*>(data_), size_);
        size_ = 0;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

inline void expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken expectation: %s\n", what);
        std::abort();
    }
}

// The module's table, loaded once; left at stack index 1.
inline lua_State* state() {
    static lua_State* L = [] {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        preload_module(L);
        lua_getglobal(L, "require");
        lua_pushstring(L, "util.windows");
        lua_call(L, 1, 1);
        return L;
    }();
    lua_settop(L, 1);
    return L;
}

// Pushes module[name] ready for lua_pcall.
inline void push_function(lua_State* L, const char* name) {
    lua_getfield(L, 1, name);
    expect(lua_isfunction(L, -1), name);
}

// After a failure pair at the top of the stack, checks its message.
inline void expect_failure(lua_State* L, const std::string& message) {
    expect(lua_gettop(L) == 3, "two results");
    expect(lua_isnil(L, 2), "nil first");
    expect(lua_type(L, 3) == LUA_TSTRING && message == lua_tostring(L, 3),
           "failure message");
}

}  // namespace fuzz

#endif
