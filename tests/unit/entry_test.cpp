/*
 * Checks what requiring util.windows leaves behind in a Lua state: the fields of the module table,
 * the names that reach it, and the error when the global name is taken. Most cases pass a Lua
 * chunk to run(), which returns the message of a failed assert, so an empty string means the whole
 * chunk held. The fixture preloads the module without requiring it, so a chunk can arrange globals
 * or package.loaded before the entry function runs.
 */
#include "lua_host.hpp"

using Entry = LuaHost;

TEST_F(Entry, TableHoldsTheThreeFunctionsAndVersion) {
    // pairs has no set order, hence the sort before comparing. The raw string closes around
    // MODULE_VERSION_TEXT so that the macro expands and the adjacent literals join into one chunk.
    EXPECT_EQ(run(R"(
        local w = require "util.windows"
        local fields = {}
        for k, v in pairs(w) do fields[#fields + 1] = k .. ":" .. type(v) end
        table.sort(fields)
        assert(table.concat(fields, " ") == "get_consolecolor:function "
            .. "get_nameservers:function set_consolecolor:function "
            .. "version:string", table.concat(fields, " "))
        assert(w.version == ")" MODULE_VERSION_TEXT R"(")
    )"), "");
}

TEST_F(Entry, GlobalAndLoadedNamesAreTheSameTable) {
    EXPECT_EQ(run(R"(
        local w = require "util.windows"
        assert(rawequal(w, windows), "global windows")
        assert(rawequal(w, package.loaded["windows"]), "loaded windows")
        assert(rawequal(w, package.loaded["util.windows"]), "loaded util.windows")
    )"), "");
}

TEST_F(Entry, ExistingGlobalTableIsExtendedAndReturned) {
    EXPECT_EQ(run(R"(
        local before = { keep = "mine", version = "old" }
        windows = before
        local w = require "util.windows"
        assert(rawequal(w, before))
        assert(w.keep == "mine")
        assert(w.version == ")" MODULE_VERSION_TEXT R"(")
        assert(type(w.get_nameservers) == "function")
    )"), "");
}

TEST_F(Entry, PresetLoadedTableIsExtendedAndNoGlobalIsSet) {
    EXPECT_EQ(run(R"(
        local preset = { keep = "mine" }
        package.loaded.windows = preset
        local w = require "util.windows"
        assert(rawequal(w, preset), "not the preset table")
        assert(w.keep == "mine")
        assert(w.version == ")" MODULE_VERSION_TEXT R"(")
        assert(type(w.set_consolecolor) == "function")
        assert(rawget(_G, "windows") == nil, "the global was set")
    )"), "");
}

TEST_F(Entry, StrictGlobalsSeeOneOrdinaryAssignment) {
    // Reading a missing global raises here, so the module has to look for an existing windows
    // without triggering __index. __newindex fires only for absent keys, so assigned lists the new
    // globals, and windows must be the only one.
    EXPECT_EQ(run(R"(
        local assigned = {}
        setmetatable(_G, {
            __index = function(_, k) error("undeclared global " .. k, 2) end,
            __newindex = function(g, k, v)
                assigned[#assigned + 1] = k
                rawset(g, k, v)
            end,
        })
        local w = require "util.windows"
        assert(rawequal(rawget(_G, "windows"), w))
        assert(table.concat(assigned, " ") == "windows", table.concat(assigned, " "))
    )"), "");
}

TEST_F(Entry, FieldsAreAssignedThroughMetamethodsWithVersionLast) {
    // The table starts empty, so an ordinary assignment of each field reaches __newindex; a raw
    // set would be missing from the list.
    EXPECT_EQ(run(R"(
        local assigned = {}
        windows = setmetatable({}, { __newindex = function(t, k, v)
            assigned[#assigned + 1] = k
            rawset(t, k, v)
        end })
        require "util.windows"
        assert(table.concat(assigned, " ") == "get_nameservers "
            .. "get_consolecolor set_consolecolor version",
            table.concat(assigned, " "))
    )"), "");
}

TEST_F(Entry, NonTableGlobalIsANameConflict) {
    for (const char* value : {"42", "'text'"}) {
        TearDown();  // each case in a state of its own
        // SetUp overwrites L without closing it, so TearDown has to run first; the fixture's own
        // TearDown closes the last state.
        SetUp();
        // Lua 5.1's require leaves a placeholder in package.loaded when a loader raises, so the
        // chunk checks for no table rather than for nil.
        EXPECT_EQ(run(std::string("windows = ") + value + R"(
            local value = windows
            local ok, err = pcall(require, "util.windows")
            assert(not ok, "require succeeded")
            assert(err:find("name conflict for module 'windows'", 1, true), err)
            assert(type(package.loaded["util.windows"]) ~= "table")
            assert(windows == value, "the global was replaced")
        )"), "")
            << "global windows = " << value;
    }
}

TEST_F(Entry, EntryLeavesOnlyTheModuleTable) {
    lua_settop(L, 0);
    // Called directly, because lua_call would keep only the returned values and hide anything else
    // left on the stack.
    ASSERT_EQ(luaopen_util_windows(L), 1);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_istable(L, 1));
}

// A host that opened no library at all, not even the package library: the
// module still records itself in the registry's table of loaded modules,
// made there if need be, and as the global.
TEST(EntryWithoutLibraries, RecordsTheModuleAndSetsTheGlobal) {
    lua_State* L = luaL_newstate();
    lua_pushcfunction(L, luaopen_util_windows);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    ASSERT_TRUE(lua_istable(L, 1));
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    ASSERT_TRUE(lua_istable(L, -1));
    lua_getfield(L, -1, "windows");
    // Index 1 stays the returned module table while later values pile up above it.
    EXPECT_TRUE(lua_rawequal(L, -1, 1)) << "the loaded table's windows";
    lua_getglobal(L, "windows");
    EXPECT_TRUE(lua_rawequal(L, -1, 1)) << "the global windows";
    lua_getfield(L, 1, "version");
    EXPECT_STREQ(lua_tostring(L, -1), MODULE_VERSION_TEXT);
    lua_close(L);
}
