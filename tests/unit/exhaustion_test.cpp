// Memory exhaustion: a Lua allocator that fails the k-th allocation of a
// call, for every k the call reaches. The call either succeeds or raises
// Lua's memory error; either way the state stays usable.
//
// The memory error longjmps through the module's frames. A C++ object with
// a destructor alive in such a frame would never be destroyed, so the C++
// heap is counted around every call: what Lua's own allocator hands out is
// Lua's to free, but a C++ block left behind is a leak of the module's.

#include <atomic>
#include <cstdlib>
#include <new>

#include "lua_host.hpp"

namespace {
std::atomic<long> cpp_live_blocks{0};
}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    ++cpp_live_blocks;
    return block;
}
void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    --cpp_live_blocks;
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

struct Budget {
    long allocations = 0;  // allocations and growths since counting began
    long fail_at = 0;      // the one that fails; 0: none
};

void* budgeted_alloc(void* ud, void* block, size_t old_size, size_t new_size) {
    auto* budget = static_cast<Budget*>(ud);
    if (new_size == 0) {
        std::free(block);
        return nullptr;
    }
    if (new_size > old_size && ++budget->allocations == budget->fail_at)
        return nullptr;
    return std::realloc(block, new_size);
}

struct Case {
    const char* name;
    const char* call;   // a Lua expression
    const char* check;  // Lua code that asserts on r1 and r2, the results
    void (*arrange)(fake::Script&);
};

// Runs `code` in L under pcall; returns its status.
int protected_run(lua_State* L, const std::string& code) {
    int status = luaL_loadstring(L, code.c_str());
    if (status == 0) status = lua_pcall(L, 0, 0, 0);
    return status;
}

}  // namespace

TEST(Exhaustion, EveryFailedAllocationRaisesAndLeavesAUsableState) {
    const Case cases[] = {
        {"three servers", "w.get_nameservers()",
         "assert(#r1 == 3 and r1[3] == '203.0.113.9')",
         [](fake::Script& s) {
             s.dns_result = fake::ip4_array(
                 {{192, 0, 2, 1}, {198, 51, 100, 7}, {203, 0, 113, 9}});
         }},
        {"255 servers", "w.get_nameservers()",
         "assert(#r1 == 255 and r1[255] == '10.0.0.255')",
         [](fake::Script& s) {
             std::vector<std::vector<unsigned char>> many;
             for (int i = 1; i <= 255; ++i)
                 many.push_back({10, 0, 0, static_cast<unsigned char>(i)});
             s.dns_result = fake::ip4_array(many);
         }},
        {"DNS failure", "w.get_nameservers()",
         "assert(r1 == nil and r2 == 'DnsQueryConfig returned -5')",
         [](fake::Script& s) { s.dns_status = -5; }},
        {"get colour", "w.get_consolecolor()", "assert(r1 == 0x1F)",
         [](fake::Script& s) { s.cells = {0x1F, 0}; }},
        {"console failure", "w.get_consolecolor()",
         "assert(r1 == nil and r2 == 'ReadConsoleOutputAttribute: 87')",
         [](fake::Script& s) { s.read_attribute = {false, 87}; }},
        {"set colour", "w.set_consolecolor(12)", "assert(r1 == true)",
         [](fake::Script&) {}},
        {"set failure", "w.set_consolecolor(12)",
         "assert(r1 == nil and r2 == 'SetConsoleTextAttribute: 6')",
         [](fake::Script& s) { s.set_attribute = {false, 6}; }},
    };

    for (const Case& c : cases) {
        const std::string code = std::string("r1, r2 = ") + c.call;
        const std::string check = std::string(c.check) + "; r1, r2 = nil, nil";
        long reached = 0;
        for (long k = 1;; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", failing allocation " +
                         std::to_string(k));
            fake::reset();
            c.arrange(fake::script());
            Budget budget;
            lua_State* L = lua_newstate(budgeted_alloc, &budget);
            ASSERT_NE(L, nullptr);
            luaL_openlibs(L);
            preload_module(L);
            ASSERT_EQ(protected_run(L, "w = require 'util.windows'"), 0);
            // The call itself runs out of memory at allocation k.
            budget.allocations = 0;
            budget.fail_at = k;
            const long cpp_before = cpp_live_blocks;
            const int status = protected_run(L, code);
            fake::calls() = fake::Calls{};  // the fake's records are its own
            EXPECT_EQ(cpp_live_blocks - cpp_before, 0)
                << "C++ heap blocks left behind";
            const bool failed = budget.allocations >= k;
            budget.fail_at = 0;
            if (failed) {
                ASSERT_EQ(status, LUA_ERRMEM) << lua_tostring(L, -1);
                lua_pop(L, 1);
                // Usable afterwards: the same call now succeeds.
                ASSERT_EQ(protected_run(L, code + "; " + check), 0)
                    << lua_tostring(L, -1);
            } else {
                ASSERT_EQ(status, 0) << lua_tostring(L, -1);
                ASSERT_EQ(protected_run(L, check), 0) << lua_tostring(L, -1);
            }
            lua_close(L);
            if (!failed) break;  // k passed the last allocation of the call
            reached = k;
        }
        EXPECT_GT(reached, 0) << c.name << ": the call allocated nothing";
    }
}
