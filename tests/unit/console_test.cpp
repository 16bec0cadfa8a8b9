/*
 * Runs get_consolecolor and set_consolecolor against a scripted platform and checks both what Lua
 * gets back and which platform calls were made. A test sets the platform's answers in
 * fake::script(), calls the function with call_direct or from a Lua chunk with run, and then reads
 * the record in fake::calls(). call_direct gives the number of results, which lie on the Lua stack
 * from index 1, and run gives an empty string when the chunk raised nothing. Script and record
 * outlive a single call, so the loops over cases start each round with fake::reset().
 */
#include "lua_host.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using Console = LuaHost;
using Names = std::vector<std::string>;

namespace {

// Not the same as a null handle: the cases below expect this one to end the call after
// GetStdHandle, while null goes on to the next operation.
const platform::Handle kInvalid = platform::invalid_handle();

// A valid argument for the failing set cases, so that the failure comes from the platform and not
// from the argument check.
void push_seven(lua_State* L) { lua_pushinteger(L, 7); }

}  // namespace

TEST_F(Console, GetReadsTwoCellsAtTheCursorAndReturnsTheFirst) {
    // Two different coordinates, so that swapping x and y would show.
    fake::script().cursor_position = {12, 34};
    fake::script().current_attribute = 0x1F;  // the buffer's, not the cell's
    // The second cell and the buffer's attribute both differ from 0x4E, so only the first cell can
    // give the expected result.
    fake::script().cells = {0x4E, 0x22};
    ASSERT_EQ(call_direct("get_consolecolor"), 1);
    EXPECT_EQ(lua_tonumber(L, 1), 0x4E);

    EXPECT_EQ(fake::calls().order,
              (Names{"GetStdHandle", "GetConsoleScreenBufferInfo",
                     "ReadConsoleOutputAttribute"}));
    // The standard output's number, -11, as the unsigned 32-bit value the platform takes:
    // 4294967285.
    EXPECT_EQ(fake::calls().std_handle[0], static_cast<std::uint32_t>(-11));
    const fake::ReadCall& read = fake::calls().read_attribute[0];
    EXPECT_EQ(read.console, fake::script().std_handle);
    EXPECT_EQ(read.count, 2u);
    EXPECT_EQ(read.from.x, 12);
    EXPECT_EQ(read.from.y, 34);
}

TEST_F(Console, GetReturnsTheWholeWordZeroExtended) {
    // All sixteen bits are set: read as a signed word this would come back as -1, not 65535.
    fake::script().cells = {0xFFFF, 0};
    ASSERT_EQ(call_direct("get_consolecolor"), 1);
    EXPECT_EQ(lua_tonumber(L, 1), 65535);
}

TEST_F(Console, GetUsesTheFirstWordWhateverCountWasRead) {
    // The words written and the count reported are scripted apart, so that they can disagree.
    const struct {
        std::vector<std::uint16_t> written;
        std::uint32_t reported;
        double expected;
    } cases[] = {
        {{0x2A}, 1, 0x2A},  // one cell read
        {{0x2A}, 0, 0x2A},  // a count that disagrees is never consulted
        {{}, 0, 0},         // nothing written: zero, not stack garbage
    };
    for (const auto& c : cases) {
        fake::reset();
        fake::script().cells = c.written;
        fake::script().cells_reported = c.reported;
        ASSERT_EQ(call_direct("get_consolecolor"), 1);
        EXPECT_EQ(lua_tonumber(L, 1), c.expected);
        // Drops this round's result, so that index 1 is the next round's.
        lua_settop(L, 0);
    }
}

TEST_F(Console, GetNeverEchoesTheLastValueSet) {
    // Differs from the 0x4E set below: a module that remembered its last value would return 78
    // here, not 7.
    fake::script().cells = {0x07, 0x07};
    EXPECT_EQ(run(R"(
        local w = require "util.windows"
        assert(w.set_consolecolor(0x4E) == true)
        local got = w.get_consolecolor()
        assert(got == 7, tostring(got))
    )"), "");
}

TEST_F(Console, EachFailedOperationIsNamedWithItsCode) {
    const struct {
        const char* function;
        void (*arrange)(fake::Script&);
        const char* message;
        // The calls up to and including the one that fails, which shows that nothing more is
        // called after a failure.
        Names order;
    } cases[] = {
        {"get_consolecolor",
         [](fake::Script& s) {
             s.std_handle = kInvalid;
             s.std_handle_error = 6;
         },
         "GetStdHandle: 6", {"GetStdHandle"}},
        {"get_consolecolor",
         [](fake::Script& s) { s.screen_buffer_info = {false, 6}; },
         "GetConsoleScreenBufferInfo: 6",
         {"GetStdHandle", "GetConsoleScreenBufferInfo"}},
        {"get_consolecolor",
         [](fake::Script& s) { s.read_attribute = {false, 87}; },
         "ReadConsoleOutputAttribute: 87",
         {"GetStdHandle", "GetConsoleScreenBufferInfo",
          "ReadConsoleOutputAttribute"}},
        {"set_consolecolor",
         [](fake::Script& s) {
             s.std_handle = kInvalid;
             s.std_handle_error = 6;
         },
         "GetStdHandle: 6", {"GetStdHandle"}},
        {"set_consolecolor",
         [](fake::Script& s) { s.set_attribute = {false, 6}; },
         "SetConsoleTextAttribute: 6",
         {"GetStdHandle", "SetConsoleTextAttribute"}},
        // A null handle, "no standard output", is passed on.
        {"get_consolecolor",
         [](fake::Script& s) {
             s.std_handle = nullptr;
             s.screen_buffer_info = {false, 6};
         },
         "GetConsoleScreenBufferInfo: 6",
         {"GetStdHandle", "GetConsoleScreenBufferInfo"}},
        {"set_consolecolor",
         [](fake::Script& s) {
             s.std_handle = nullptr;
             s.set_attribute = {false, 6};
         },
         "SetConsoleTextAttribute: 6",
         {"GetStdHandle", "SetConsoleTextAttribute"}},
        // Codes print as signed 32-bit decimals.
        {"set_consolecolor",
         [](fake::Script& s) { s.set_attribute = {false, 0xC0000005u}; },
         "SetConsoleTextAttribute: -1073741819",
         {"GetStdHandle", "SetConsoleTextAttribute"}},
    };
    for (const auto& c : cases) {
        fake::reset();
        // Must follow the reset, which would put the script back to its defaults.
        c.arrange(fake::script());
        const bool is_set = std::string(c.function) == "set_consolecolor";
        const int returned = is_set
                                 ? call_direct(c.function, [this] { push_seven(L); })
                                 : call_direct(c.function);
        ASSERT_EQ(returned, 2) << c.message;
        EXPECT_TRUE(lua_isnil(L, 1)) << c.message;
        // In the last case 0xC0000005 is 3221225477 unsigned; less 4294967296, that is the
        // -1073741819 expected.
        EXPECT_STREQ(lua_tostring(L, 2), c.message);
        EXPECT_EQ(fake::calls().order, c.order) << c.message;
        // The first call that receives the handle differs: SetConsoleTextAttribute for set,
        // GetConsoleScreenBufferInfo for get. In the invalid handle cases neither is called, so
        // their records hold no element 0 to look at.
        if (fake::script().std_handle == nullptr) {
            const auto& seen = is_set ? fake::calls().set_attribute[0].console
                                      : fake::calls().screen_buffer_info[0];
            EXPECT_EQ(seen, nullptr) << "null handle not passed on";
        }
        lua_settop(L, 0);
    }
}

TEST_F(Console, SetPassesTheLow16BitsAndReturnsTrue) {
    // A fraction goes through the interpreter's own conversion, which
    // truncates or rounds depending on how Lua was built.
    lua_pushnumber(L, 7.9);
    // 7 where Lua truncates and 8 where it rounds.
    const auto converted = static_cast<std::uint16_t>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    // Each argument is Lua source pasted into the call, so the quoted ones arrive as strings that
    // Lua converts to numbers. Only the low 16 bits are kept: 7 + 65536 is 0x10007 and gives 7,
    // 65536 is 0x10000 and gives 0, and -1 has every bit set and gives 0xFFFF.
    const struct {
        const char* argument;
        std::uint16_t attribute;
    } cases[] = {
        {"7", 7},           {"7 + 65536", 7},      {"-1", 0xFFFF},
        {"0x4E", 0x4E},     {"65535", 0xFFFF},     {"65536", 0},
        {"'12'", 12},       {"' 0x1F '", 0x1F},    {"7.9", converted},
    };
    // Stored as a global, w stays available to the later chunks, which run in the same Lua state.
    EXPECT_EQ(run("w = require 'util.windows'"), "");
    for (const auto& c : cases) {
        fake::reset();
        EXPECT_EQ(run(std::string("assert(w.set_consolecolor(") + c.argument +
                      ") == true)"),
                  "")
            << c.argument;
        // Fatal, because the checks below index the first element.
        ASSERT_EQ(fake::calls().set_attribute.size(), 1u) << c.argument;
        EXPECT_EQ(fake::calls().set_attribute[0].attribute, c.attribute)
            << c.argument;
        EXPECT_EQ(fake::calls().set_attribute[0].console,
                  fake::script().std_handle);
        EXPECT_EQ(fake::calls().std_handle[0], static_cast<std::uint32_t>(-11));
    }
}

TEST_F(Console, SetRaisesABadArgumentBeforeTouchingTheConsole) {
    EXPECT_EQ(run("w = require 'util.windows'"), "");
    // The empty string stands for a call with no argument at all, which Lua tells apart from an
    // explicit nil.
    for (const char* argument : {"", "{}", "'seven'", "nil", "true"}) {
        fake::reset();
        // The comma is added only when an argument follows: pcall(w.set_consolecolor) against
        // pcall(w.set_consolecolor, {}).
        const std::string call = std::string("pcall(w.set_consolecolor") +
                                 (*argument ? ", " : "") + argument + ")";
        EXPECT_EQ(run("local ok, err = " + call + R"(
            assert(not ok, "no error")
            assert(err:find("bad argument #1", 1, true), err)
            assert(err:find("number expected", 1, true), err)
        )"),
                  "")
            << argument;
        // Not even GetStdHandle may have been called.
        EXPECT_TRUE(fake::calls().order.empty()) << argument;
    }
}

TEST_F(Console, GetIgnoresArguments) {
    fake::script().cells = {0x1E, 0};
    const int returned = call_direct("get_consolecolor", [this] {
        lua_pushstring(L, "ignored");
        lua_newtable(L);
    });
    ASSERT_EQ(returned, 1);
    EXPECT_EQ(lua_tonumber(L, 1), 0x1E);
}

namespace {

// The file that stands in for the host's standard output, and what it held
// when SetConsoleTextAttribute was entered.
std::string host_output_path;
// Tells four outcomes apart: "(never set)" when the hook did not run, "(unreadable)" when the file
// could not be opened, empty when nothing had been flushed yet, and otherwise the bytes that had
// reached the file.
std::string output_at_set;

// Runs as the script's hook inside SetConsoleTextAttribute. It opens the file anew, so it sees
// what was flushed to it and not what still sits in the buffer of Lua's own handle. It takes no
// arguments, hence the two globals.
void read_host_output() {
    output_at_set = "(unreadable)";
    std::FILE* file = std::fopen(host_output_path.c_str(), "rb");
    if (file == nullptr) return;
    output_at_set.clear();
    char chunk[64];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        output_at_set.append(chunk, n);
    std::fclose(file);
}

}  // namespace

// The host's C runtime may not be the module's, so the module flushes the
// host's io.stdout through Lua before the colour changes; whatever that
// stdout has become, the call neither raises nor changes its result.
TEST_F(Console, SetFlushesTheHostsStdoutBeforeTheColourChanges) {
    char path[] = "/tmp/util_windows_stdout_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the name is needed: each case reopens the file with 'wb', which also empties it of the
    // previous case's byte.
    close(fd);
    host_output_path = path;
    const struct {
        const char* name;
        const char* arrange;  // Lua, after `out` became the host's stdout
        bool set_fails;
        // "A" where the byte left the buffer before the colour changed, by a flush or, in the
        // closed case, by out:close(). Empty where the module cannot reach the file through
        // package.loaded.io, so the byte is still buffered.
        const char* seen;  // the file's bytes as the colour changed
    } cases[] = {
        {"the io library's stdout", "", false, "A"},
        {"a global io of the program's own",
         "io = { stdout = { flush = error } }", false, "A"},
        {"a failing set still flushes first", "", true, "A"},
        {"io.stdout replaced by a table",
         "package.loaded.io.stdout = { flush = error }", false, ""},
        {"io.stdout closed", "out:close()", false, "A"},
        {"no io library", "package.loaded.io = nil", false, ""},
    };
    // Keeps the originals in globals, since the cases replace io.stdout, the global io and
    // package.loaded.io.
    ASSERT_EQ(run("w = require 'util.windows'; host_io = package.loaded.io"
                  "; host_stdout = io.stdout; global_io = io"),
              "");
    for (const auto& c : cases) {
        fake::reset();
        fake::script().on_set_attribute = read_host_output;
        if (c.set_fails) fake::script().set_attribute = {false, 6};
        output_at_set = "(never set)";
        const std::string expected =
            c.set_fails ? "r1 == nil and r2 == 'SetConsoleTextAttribute: 6'"
                        : "r1 == true and r2 == nil";
        // Full buffering holds the 'A' back until something flushes or closes the file. The case's
        // own Lua runs after out has become io.stdout, so that it can replace or close it.
        EXPECT_EQ(run(std::string("out = assert(io.open('") + path +
                      "', 'wb')); out:setvbuf('full'); out:write('A')"
                      "; package.loaded.io.stdout = out; " +
                      c.arrange + "\nlocal r1, r2 = w.set_consolecolor(12)" +
                      "\nassert(" + expected + ", tostring(r2))"),
                  "")
            << c.name;
        EXPECT_EQ(output_at_set, c.seen) << c.name;
        // The global io comes back before io.type is called, as one case left a table without that
        // function in its place. A file already closed gives 'closed file' and is skipped, because
        // closing it again would raise an error.
        EXPECT_EQ(run("package.loaded.io = host_io; host_io.stdout = host_stdout"
                      "; io = global_io; if io.type(out) == 'file' then "
                      "out:close() end"),
                  "");
    }
    std::remove(path);
}
