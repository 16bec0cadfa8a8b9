// console_probe PROBE COMMAND [ARG...]
// Writes into the file PROBE whether this process has a console, asked of
// the console itself (CONOUT$ and GetConsoleMode), not of util.windows:
// "console", or "no console: <error code>". Then runs COMMAND as its child,
// with this process's console and standard handles, adds a line "exit
// 0x<status>" with the child's exit status (or "not started: <error>"),
// and exits with that status. Under load Wine now and then starts a program
// on a terminal without its console, or fails to start the child and
// gives it a loader status (0xC0000000 and up) as its exit status; the
// tests that start a console child through this probe run it again only
// on that evidence.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Each argument quoted, as the child's C runtime splits its command line
// (the tests' arguments hold no quotes or trailing backslashes).
std::string command_line(int argc, char** argv) {
    std::string line;
    for (int i = 2; i < argc; ++i) {
        if (i > 2) line += ' ';
        line += '"';
        line += argv[i];
        line += '"';
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: console_probe PROBE COMMAND [ARG...]\n");
        return 2;
    }
    HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
    DWORD mode = 0;
    const bool has_console = console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode);
    const DWORD error = has_console ? 0 : GetLastError();
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FILE* probe = std::fopen(argv[1], "w");
    if (probe == nullptr) return 2;
    if (has_console) {
        std::fprintf(probe, "console\n");
    } else {
        std::fprintf(probe, "no console: %lu\n", static_cast<unsigned long>(error));
    }
    std::fflush(probe);

    std::string line = command_line(argc, argv);
    // The child gets this process's standard handles as they are, a file
    // or a pipe that the shell redirected included.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &child)) {
        const DWORD start_error = GetLastError();
        std::fprintf(probe, "not started: %lu\n", static_cast<unsigned long>(start_error));
        std::fclose(probe);
        std::fprintf(stderr, "console_probe: could not start %s: %lu\n", line.c_str(),
                     static_cast<unsigned long>(start_error));
        return 2;
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    std::fprintf(probe, "exit 0x%08lx\n", static_cast<unsigned long>(status));
    std::fclose(probe);
    return static_cast<int>(status);
}
