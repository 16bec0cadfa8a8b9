// The POSIX console on a real pseudo-terminal: what one set writes, and
// writes that fail.
#include <fcntl.h>
#include <pty.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform.hpp"

namespace {

// A pseudo-terminal on standard output while the object lives, open for
// writing, or for reading only.
class TerminalOnStdout {
public:
    explicit TerminalOnStdout(int mode = O_RDWR) {
        std::fflush(stdout);
        EXPECT_EQ(openpty(&master, &slave_, nullptr, nullptr, nullptr), 0);
        if (mode != O_RDWR) {
            const int reopened = open(ttyname(slave_), mode | O_NOCTTY);
            close(slave_);
            slave_ = reopened;
        }
        saved_ = dup(1);
        dup2(slave_, 1);
    }
    ~TerminalOnStdout() {
        __fpurge(stdout);  // nothing meant for the terminal reaches the log
        dup2(saved_, 1);
        close(saved_);
        close(slave_);
        close(master);
    }
    int master = -1;

private:
    int slave_ = -1;
    int saved_ = -1;
};

}  // namespace

// Checks are made once standard output is back, so that a failure's
// message is not lost to the terminal.
TEST(PosixConsole, SetWritesOneSequenceToTheTerminal) {
    unsetenv("NO_COLOR");
    // The terminal's own colours; one of each field; and every field at
    // once, the longest sequence, which set_console_text_attribute's
    // buffer must hold.
    const struct {
        std::uint16_t attribute;
        const char* sequence;
    } cases[] = {
        {0x07, "\x1b[0m"},
        {0x1F, "\x1b[0;97;44m"},
        {0xC0FF, "\x1b[0;97;107;7;4m"},
    };
    for (const auto& c : cases) {
        bool ok;
        std::string received;
        {
            TerminalOnStdout terminal;
            ok = platform::set_console_text_attribute(
                platform::get_std_handle(platform::kStdOutputHandle),
                c.attribute);
            char bytes[64];
            const ssize_t n = read(terminal.master, bytes, sizeof bytes);
            received.assign(bytes, n > 0 ? n : 0);
        }
        EXPECT_TRUE(ok) << c.attribute;
        EXPECT_EQ(received, c.sequence) << c.attribute;
    }
}

// A non-blocking terminal that nobody reads: once it is full, the next
// write fails with EAGAIN. The kernel moves what was written on to the other
// side in the background, so it counts as full only when it has refused
// three writes in a row, spaced apart.
void fill_terminal() {
    fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
    char fill[4096];
    std::memset(fill, 'x', sizeof fill);
    for (int refused = 0; refused < 3;) {
        if (write(1, fill, sizeof fill) > 0) {
            refused = 0;
        } else {
            ++refused;
            usleep(10000);
        }
    }
}

TEST(PosixConsole, AWriteThatFailsIsAFailureWithItsCode) {
    unsetenv("NO_COLOR");
    const struct {
        const char* terminal;
        int mode;
        void (*arrange)();
        platform::LastError code;
    } cases[] = {
        {"full", O_RDWR, fill_terminal, platform::kErrorWriteFault},
        {"open for reading only", O_RDONLY, [] {},
         platform::kErrorInvalidHandle},
    };
    for (const auto& c : cases) {
        bool ok;
        platform::LastError code;
        {
            TerminalOnStdout terminal(c.mode);
            c.arrange();
            ok = platform::set_console_text_attribute(
                platform::get_std_handle(platform::kStdOutputHandle), 12);
            code = platform::get_last_error();
            clearerr(stdout);
        }
        EXPECT_FALSE(ok) << c.terminal;
        EXPECT_EQ(code, c.code) << c.terminal;
    }
}
