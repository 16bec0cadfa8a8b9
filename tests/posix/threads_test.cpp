// Several threads, each with a Lua state of its own, call all three
// functions in a loop through the POSIX platform. Run under
// ThreadSanitizer, this shows that the module and the platform share no
// state between threads; the last error belongs to each thread.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform.hpp"
#include "preload.hpp"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 200;

// Standard output as /dev/null for the life of the object, so the console
// calls fail the same way in every thread, and restored afterwards.
class StdoutToDevNull {
public:
    StdoutToDevNull() : saved_(dup(1)) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~StdoutToDevNull() {
        dup2(saved_, 1);
        close(saved_);
    }

private:
    int saved_;
};

// One thread's work: returns "" or the first failure.
std::string call_in_a_loop() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    preload_module(L);
    const char* chunk = R"(
        local w = require "util.windows"
        local first = table.concat(assert(w.get_nameservers()), " ")
        for round = 1, ... do
          local list = assert(w.get_nameservers())
          assert(table.concat(list, " ") == first, "list changed")
          local a, b = w.get_consolecolor()
          assert(a == nil and b == "GetConsoleScreenBufferInfo: 6", b)
          local c, d = w.set_consolecolor(round)
          assert(c == nil and d == "SetConsoleTextAttribute: 6", d)
        end
    )";
    std::string failure;
    lua_pushinteger(L, kRounds);
    if (luaL_loadstring(L, chunk) != 0) {
        failure = lua_tostring(L, -1);
    } else {
        lua_insert(L, -2);
        if (lua_pcall(L, 1, 0, 0) != 0) failure = lua_tostring(L, -1);
    }
    lua_close(L);
    return failure;
}

}  // namespace

TEST(Threads, EachThreadWithItsOwnStateGetsTheSameAnswers) {
    StdoutToDevNull quiet;
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&failures, i] { failures[i] = call_in_a_loop(); });
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(failures[i], "") << "thread " << i;
}

TEST(Threads, LastErrorBelongsToTheThreadThatFailed) {
    StdoutToDevNull quiet;
    std::atomic<bool> failed{false};
    std::uint32_t seen_by_failing_thread = 0;
    std::thread failing([&] {
        platform::ScreenBufferInfo info;
        const platform::Handle out =
            platform::get_std_handle(platform::kStdOutputHandle);
        EXPECT_FALSE(platform::get_console_screen_buffer_info(out, &info));
        seen_by_failing_thread = platform::get_last_error();
        failed = true;
    });
    failing.join();
    ASSERT_TRUE(failed);
    EXPECT_EQ(seen_by_failing_thread, 6u);
    std::uint32_t seen_by_fresh_thread = 99;
    std::thread fresh([&] { seen_by_fresh_thread = platform::get_last_error(); });
    fresh.join();
    EXPECT_EQ(seen_by_fresh_thread, 0u);
}
