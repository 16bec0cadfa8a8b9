// The module in a Windows Lua host, against the real platform, under Wine.
//
//   windows_tests console [REPORT]   on screen buffers whose cells, cursor
//                                    and attribute in force it arranges
//   windows_tests dns [REPORT]       against the scripted dnsapi.dll
//                                    (fake_dnsapi.cpp), which must be the
//                                    system's in this Wine prefix
//   windows_tests dns_without_query [REPORT]
//                                    against a system dnsapi.dll without
//                                    DnsQueryConfig (dnsapi_without_query.cpp)
//
// The host is the Lua DLL beside this program (lua51.dll of Lua 5.1 or
// LuaJIT, lua52.dll and on for later Luas), and it loads the module with
// require, from LUA_CPATH. Prints each failure and a closing "N passed, N
// failed, N not run" to standard output, or into the file REPORT when
// standard output is a console of its own; the console rows first say how
// many checks they make. Without a console, the console rows are not run:
// it says so, and closes with "..., N not run".
#include <windows.h>
#include <windns.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "dns_cases.hpp"
#include "fake_dnsapi.hpp"

namespace {

int passed = 0;
int failed = 0;
int not_run = 0;
// Lua 5.3 and later take no fraction where an integer is asked for.
constexpr bool kIntegersOnly = LUA_VERSION_NUM >= 503;
bool no_console = false;  // the console rows then count as not run
// The console rows' checks, as the test kit plans them (tests/kit/plan.txt,
// whose counts the build defines here). A run that makes another count
// fails.
constexpr int kConsoleChecks =
    kIntegersOnly ? KIT_CONSOLE_CHECKS_INTEGERS : KIT_CONSOLE_CHECKS_FRACTIONS;
FILE* report = stdout;

void check(const std::string& name, bool ok, const std::string& detail = "") {
    if (no_console) {
        ++not_run;
    } else if (ok) {
        ++passed;
    } else {
        ++failed;
        std::fprintf(report, "FAIL %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ",
                    detail.c_str());
    }
}

void check_equal(const std::string& name, const std::string& got,
                 const std::string& want) {
    check(name, got == want, "got \"" + got + "\", want \"" + want + "\"");
}

// A Lua state with the module loaded as `w`, and `show(...)`, which joins
// its arguments' tostring with "|".
lua_State* new_host() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dostring(L, R"(
            w = require "util.windows"
            function show(...)
              local out = {}
              for i = 1, select("#", ...) do out[i] = tostring((select(i, ...))) end
              return table.concat(out, "|")
            end)") != 0) {
        std::fprintf(report, "FAIL loading util.windows: %s\n", lua_tostring(L, -1));
        std::exit(1);
    }
    return L;
}

// Runs `chunk`, which returns one string, with the last error set to
// `last_error` just before; returns the string or "error: <message>".
std::string run(lua_State* L, const char* chunk, DWORD last_error = 0) {
    if (luaL_loadstring(L, chunk) != 0) return "error: " + std::string(lua_tostring(L, -1));
    SetLastError(last_error);
    const int status = lua_pcall(L, 0, 1, 0);
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no string)";
    lua_pop(L, 1);
    return status == 0 ? result : "error: " + result;
}

// ---- Console ----

constexpr SHORT kColumns = 80;
constexpr SHORT kRows = 25;

// A screen buffer of known size, every cell `fill`, with `in_force` as the
// attribute for further text.
HANDLE new_screen(WORD fill, WORD in_force) {
    if (no_console) return INVALID_HANDLE_VALUE;
    HANDLE screen = CreateConsoleScreenBuffer(
        GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        std::fprintf(report, "FAIL CreateConsoleScreenBuffer: %lu\n", GetLastError());
        std::exit(1);
    }
    // A buffer cannot be smaller than its window, which a real console may
    // have made larger: shrink the window first.
    const SMALL_RECT small{0, 0, 19, 4};
    SetConsoleWindowInfo(screen, TRUE, &small);
    SetConsoleScreenBufferSize(screen, COORD{kColumns, kRows});
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info) || info.dwSize.X != kColumns ||
        info.dwSize.Y != kRows) {
        std::fprintf(report, "FAIL a screen buffer of %dx%d: it is %dx%d\n", kColumns, kRows,
                     info.dwSize.X, info.dwSize.Y);
        std::exit(1);
    }
    DWORD written;
    FillConsoleOutputAttribute(screen, fill, kColumns * kRows, COORD{0, 0}, &written);
    SetConsoleTextAttribute(screen, in_force);
    return screen;
}

void put_cell(HANDLE screen, SHORT x, SHORT y, WORD attribute) {
    DWORD written;
    WriteConsoleOutputAttribute(screen, &attribute, 1, COORD{x, y}, &written);
}

WORD attribute_in_force(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return GetConsoleScreenBufferInfo(screen, &info) ? info.wAttributes : 0xDEAD;
}

// The standard handles as they were, put back after each case.
struct StandardHandles {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    void restore() const {
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        SetStdHandle(STD_ERROR_HANDLE, error);
    }
};

void console_tests(lua_State* L) {
    AllocConsole();  // fails harmlessly when the process has one
    const StandardHandles original;
    // Started with no console at all (from a service or a scheduler, with
    // its output going nowhere), there is no screen buffer to arrange. The
    // rows still go through, so that the count of those not run is exact.
    HANDLE probe = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                             CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        no_console = true;
        std::fprintf(report, "NOT RUN the console checks: no console: run run-tests.cmd in a "
                             "console window\n");
    } else {
        CloseHandle(probe);
    }

    // The cell under the cursor, not its neighbour, not the cell with x and
    // y swapped, not the attribute in force; the whole word, zero-extended.
    // On the buffer's last cell the two-cell read succeeds with one cell (it
    // has no neighbour, and no transposed cell): the first word still counts.
    const struct {
        SHORT x, y;
        WORD under, next, transposed, in_force;
    } cells[] = {
        {5, 3, 0x1E, 0x2F, 0x3A, 0x4C},
        {17, 9, 0x4000, 0x0007, 0x8000, 0x001F},
        {1, 2, 0x8000, 0xFFFF, 0x4000, 0x0070},
        {22, 11, 0xFFFF, 0x0000, 0x001E, 0x0007},
        {kColumns - 1, kRows - 1, 0x3B, 0x2F, 0x1E, 0x07},
    };
    for (const auto& c : cells) {
        HANDLE screen = new_screen(0x07, c.in_force);
        put_cell(screen, c.x, c.y, c.under);
        put_cell(screen, c.x + 1, c.y, c.next);
        put_cell(screen, c.y, c.x, c.transposed);
        SetConsoleCursorPosition(screen, COORD{c.x, c.y});
        SetStdHandle(STD_OUTPUT_HANDLE, screen);
        check_equal("cell at " + std::to_string(c.x) + "," + std::to_string(c.y),
                    run(L, "return show(w.get_consolecolor())"), std::to_string(c.under));
        original.restore();
        CloseHandle(screen);
    }

    // set_consolecolor sets the attribute in force to the low 16 bits. A
    // fraction goes through this Lua's own conversion, where it has one
    // (numbers.lua has the Luas that refuse it).
    struct Set {
        const char* argument;
        WORD attribute;
    };
    std::vector<Set> sets = {
        {"7 + 65536", 0x0007}, {"0xC01E", 0xC01E}, {"-1", 0xFFFF}, {"'0x1F'", 0x001F}};
    if (!kIntegersOnly) {
        lua_pushnumber(L, 7.9);
        sets.push_back({"7.9", static_cast<WORD>(lua_tointeger(L, -1))});
        lua_pop(L, 1);
    }
    for (const auto& c : sets) {
        HANDLE screen = new_screen(0x07, 0x07);
        SetStdHandle(STD_OUTPUT_HANDLE, screen);
        const std::string chunk = std::string("return show(w.set_consolecolor(") + c.argument + "))";
        check_equal(std::string("set ") + c.argument, run(L, chunk.c_str()), "true");
        check_equal(std::string("in force after set ") + c.argument,
                    std::to_string(attribute_in_force(screen)), std::to_string(c.attribute));
        original.restore();
        CloseHandle(screen);
    }

    // Standard output and standard error on different buffers: only
    // standard output's is read or changed.
    {
        HANDLE out = new_screen(0x07, 0x07);
        HANDLE err = new_screen(0x5A, 0x3C);
        put_cell(out, 4, 2, 0x1E);
        SetConsoleCursorPosition(out, COORD{4, 2});
        SetConsoleCursorPosition(err, COORD{4, 2});
        SetStdHandle(STD_OUTPUT_HANDLE, out);
        SetStdHandle(STD_ERROR_HANDLE, err);
        check_equal("reads standard output's buffer",
                    run(L, "return show(w.get_consolecolor())"), std::to_string(0x1E));
        check_equal("set with standard error elsewhere",
                    run(L, "return show(w.set_consolecolor(0x2F))"), "true");
        check_equal("standard output's attribute set",
                    std::to_string(attribute_in_force(out)), std::to_string(0x2F));
        check_equal("standard error's attribute untouched",
                    std::to_string(attribute_in_force(err)), std::to_string(0x3C));
        original.restore();
        CloseHandle(out);
        CloseHandle(err);
    }

    // No standard output: the null handle is passed on, and the operation
    // that fails is named with its code.
    {
        CONSOLE_SCREEN_BUFFER_INFO info;
        GetConsoleScreenBufferInfo(nullptr, &info);
        const DWORD info_error = GetLastError();
        SetConsoleTextAttribute(nullptr, 7);
        const DWORD set_error = GetLastError();
        SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
        check_equal("get with a null standard output",
                    run(L, "return show(w.get_consolecolor())"),
                    "nil|GetConsoleScreenBufferInfo: " + std::to_string(info_error));
        check_equal("set with a null standard output",
                    run(L, "return show(w.set_consolecolor(7))"),
                    "nil|SetConsoleTextAttribute: " + std::to_string(set_error));
        original.restore();
    }

    // INVALID_HANDLE_VALUE: GetStdHandle is the operation named, with the
    // last error it left.
    {
        SetStdHandle(STD_OUTPUT_HANDLE, INVALID_HANDLE_VALUE);
        check_equal("get with an invalid standard output",
                    run(L, "return show(w.get_consolecolor())", 1234),
                    "nil|GetStdHandle: 1234");
        check_equal("set with an invalid standard output",
                    run(L, "return show(w.set_consolecolor(7))", 1234),
                    "nil|GetStdHandle: 1234");
        original.restore();
    }
}

// ---- DNS ----

std::vector<unsigned char> ip4_array(std::uint32_t count,
                                     const std::vector<unsigned char>& addresses) {
    std::vector<unsigned char> bytes(4 + addresses.size());
    std::memcpy(bytes.data(), &count, 4);
    if (!addresses.empty()) std::memcpy(bytes.data() + 4, addresses.data(), addresses.size());
    return bytes;
}

void dns_tests(lua_State* L) {
    HMODULE dll = LoadLibraryExW(L"dnsapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    auto script = reinterpret_cast<FakeDnsScriptFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "FakeDnsScript")));
    auto last_call = reinterpret_cast<FakeDnsLastCallFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "FakeDnsLastCall")));
    if (script == nullptr || last_call == nullptr) {
        std::fprintf(report, "FAIL the system's dnsapi.dll here is not the scripted one\n");
        std::exit(1);
    }

    const char* list_chunk = R"(
        local list, message = w.get_nameservers()
        if type(list) ~= "table" then return show(list, message) end
        return show(#list, table.concat(list, " ")))";

    struct Case {
        std::string name;
        LONG status;
        std::vector<unsigned char> bytes;
        std::string want;
    };
    std::vector<Case> cases = {
        {"count 0", 0, ip4_array(0, {}), "0|"},
        {"count 1", 0, ip4_array(1, {10, 0, 0, 1}), "1|10.0.0.1"},
        {"count 3", 0, ip4_array(3, {192, 0, 2, 1, 198, 51, 100, 7, 203, 0, 113, 9}),
         "3|192.0.2.1 198.51.100.7 203.0.113.9"},
    };
    for (const auto& c : dns_cases::kFailures) {
        cases.push_back({"status " + std::to_string(c.status), c.status, {},
                         std::string("nil|") + c.message});
    }
    for (const auto& c : dns_cases::kAddresses) {
        cases.push_back({std::string("address ") + c.text, 0,
                         ip4_array(1, {c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]}),
                         std::string("1|") + c.text});
    }
    // 255 addresses fill the buffer; a count beyond that lists the 255 that
    // are really there, from a scripted answer longer than the buffer.
    for (std::uint32_t count : {255u, 1000u}) {
        std::vector<unsigned char> addresses;
        std::string want = "255|";
        for (int i = 1; i <= static_cast<int>(count); ++i) {
            addresses.insert(addresses.end(), {10, 0, static_cast<unsigned char>(i >> 8),
                                               static_cast<unsigned char>(i)});
            if (i <= 255) want += (i > 1 ? " 10.0.0." : "10.0.0.") + std::to_string(i);
        }
        cases.push_back({"count " + std::to_string(count), 0, ip4_array(count, addresses), want});
    }

    FakeDnsCall call;
    LONG calls = last_call(&call);
    for (const Case& c : cases) {
        script(c.status, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        check_equal(c.name, run(L, list_chunk), c.want);
        const LONG now = last_call(&call);
        check(c.name + ": one query", now == calls + 1, std::to_string(now - calls));
        calls = now;
        check(c.name + ": the server list, into our buffer, machine-wide",
              call.config_type == DnsConfigDnsServerList && call.flags == 0 &&
                  call.adapter_name == nullptr && call.reserved == nullptr &&
                  call.buffer != nullptr,
              "type " + std::to_string(call.config_type) + ", flags " +
                  std::to_string(call.flags));
        check(c.name + ": length 1024", call.had_length && call.length == 1024,
              std::to_string(call.length));
    }
}

// Each call gives GetProcAddress's code, and the DLL is not kept loaded,
// so it is looked for afresh, not loaded once more on top, every time.
void dns_without_query_tests(lua_State* L) {
    check("dnsapi.dll is not loaded before", GetModuleHandleW(L"dnsapi.dll") == nullptr);
    for (const char* call : {"first call", "second call"}) {
        check_equal(call, run(L, "return show(w.get_nameservers())"),
                    "nil|DnsQueryConfig returned " + std::to_string(ERROR_PROC_NOT_FOUND));
        check(std::string("dnsapi.dll freed after the ") + call,
              GetModuleHandleW(L"dnsapi.dll") == nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "console" && mode != "dns" && mode != "dns_without_query") {
        std::fprintf(report, "usage: windows_tests console|dns|dns_without_query [REPORT]\n");
        return 2;
    }
    if (argc > 2 && (report = std::fopen(argv[2], "w")) == nullptr) return 2;
    lua_State* L = new_host();
    if (mode == "console") {
        std::fprintf(report, "planned %d checks\n", kConsoleChecks);
        console_tests(L);
        const int made = passed + failed + not_run;
        if (made != kConsoleChecks) {
            ++failed;
            std::fprintf(report, "FAIL the console rows made %d checks, not the %d planned\n",
                         made, kConsoleChecks);
        }
    }
    if (mode == "dns") dns_tests(L);
    if (mode == "dns_without_query") dns_without_query_tests(L);
    lua_close(L);
    std::fprintf(report, "%d passed, %d failed, %d not run\n", passed, failed, not_run);
    std::fclose(report);
    // 77 is ctest's skip code: checks that could not run here.
    return failed > 0 ? 1 : not_run > 0 ? 77 : 0;
}
