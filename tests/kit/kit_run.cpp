// kit_run: what the test kit's driver (run.lua) asks of Windows itself,
// with no Lua in it, so that it answers whatever the kit's hosts hold.
//
//   kit_run SECONDS COMMAND...  runs COMMAND, the rest of this command line
//                               as it stands, with this process's standard
//                               handles, and exits with its exit code. When
//                               it crashed, had not ended after SECONDS, or
//                               did not start, it ends it and all it
//                               started, writes one line "kit_run: <cause>"
//                               to standard output, and exits with 3.
//   kit_run wine                "Wine <version>" under Wine, which its
//                               ntdll.dll tells; nothing on Windows
//   kit_run console             exits with 0 where standard output is a
//                               console screen buffer, 1 where it is not
//
// The command runs as this program's debuggee: a crash reaches no crash
// dialog or crash dump (Wine's winedbg, which spun for minutes with no
// console), but this program, which names the exception and the module.
// Its error mode keeps the loader's dialogs (a DLL missing) from waiting
// for a click. A 64-bit command under a 32-bit kit_run, which cannot debug
// it, runs undebugged, its status read at its end.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

constexpr int kStopped = 3;

// The words for the status codes a program ends with on a crash, or when
// the loader cannot start it.
const char* status_words(DWORD status) {
    switch (status) {
        case 0xC0000005: return "an access violation";
        case 0xC00000FD: return "a stack overflow";
        case 0xC000001D: return "an illegal instruction";
        case 0xC0000094: return "an integer division by zero";
        case 0xC0000409: return "a stack buffer overrun";
        case 0x80000003: return "a breakpoint";
        case 0xE06D7363: return "a C++ exception";
        case 0xC0000135: return "a DLL it needs was not found";
        case 0xC0000139: return "an entry point it needs was not found";
        case 0xC000007B: return "a DLL of another width, or no DLL";
        case 0xC0000142: return "a DLL it needs failed to start";
        default: return "an unknown status";
    }
}

// The start of the rest of a command line after its first argument.
const wchar_t* after_argument(const wchar_t* line) {
    bool quoted = false;
    for (; *line != L'\0'; ++line) {
        if (*line == L'"') quoted = !quoted;
        if (!quoted && (*line == L' ' || *line == L'\t')) break;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

// The modules of the debuggee, by base address and size, to name the one
// an exception's address lies in.
struct Module {
    ULONG_PTR base;
    DWORD size;
    char name[MAX_PATH];
};
Module modules[512];
int module_count = 0;

void note_module(HANDLE process, HANDLE file, void* base) {
    if (file != nullptr) {
        if (module_count < 512) {
            Module& module = modules[module_count];
            module.base = reinterpret_cast<ULONG_PTR>(base);
            module.size = 0;
            wchar_t path[MAX_PATH];
            const DWORD length = GetFinalPathNameByHandleW(file, path, MAX_PATH, 0);
            const wchar_t* name = length > 0 && length < MAX_PATH ? path : L"?";
            if (const wchar_t* slash = std::wcsrchr(name, L'\\')) name = slash + 1;
            WideCharToMultiByte(CP_ACP, 0, name, -1, module.name, MAX_PATH, nullptr, nullptr);
            // SizeOfImage, from the image's headers in the debuggee.
            IMAGE_DOS_HEADER dos;
            IMAGE_NT_HEADERS headers;
            SIZE_T read = 0;
            if (ReadProcessMemory(process, base, &dos, sizeof dos, &read) &&
                ReadProcessMemory(process, static_cast<char*>(base) + dos.e_lfanew, &headers,
                                  sizeof headers, &read)) {
                module.size = headers.OptionalHeader.SizeOfImage;
            }
            ++module_count;
        }
        CloseHandle(file);
    }
}

const char* module_at(ULONG_PTR address) {
    for (int i = 0; i < module_count; ++i) {
        if (address >= modules[i].base && address - modules[i].base < modules[i].size) {
            return modules[i].name;
        }
    }
    return nullptr;
}

int stopped(const char* program, const char* format, ...) {
    std::printf("kit_run: %s ", program);
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::printf("\n");
    std::fflush(stdout);
    return kStopped;
}

int run(DWORD seconds, const wchar_t* command) {
    static wchar_t line[32768];
    std::wcsncpy(line, command, 32767);
    // The program's name, for the line that says why it stopped.
    char program[MAX_PATH] = "?";
    {
        const wchar_t* end = after_argument(command);
        wchar_t first[MAX_PATH] = L"";
        int n = 0;
        for (const wchar_t* c = command; c < end && n < MAX_PATH - 1; ++c) {
            if (*c != L'"') first[n++] = *c;
        }
        while (n > 0 && (first[n - 1] == L' ' || first[n - 1] == L'\t')) --n;
        first[n] = L'\0';
        const wchar_t* name = std::wcsrchr(first, L'\\');
        WideCharToMultiByte(CP_ACP, 0, name ? name + 1 : first, -1, program, MAX_PATH, nullptr,
                            nullptr);
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job != nullptr) {
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    bool debugged = true;
    if (!CreateProcessW(nullptr, line, nullptr, nullptr, TRUE,
                        DEBUG_ONLY_THIS_PROCESS | CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &child)) {
        const DWORD error = GetLastError();
        std::wcsncpy(line, command, 32767);
        if (error != ERROR_NOT_SUPPORTED ||
            !CreateProcessW(nullptr, line, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                            nullptr, &startup, &child)) {
            const DWORD why = error != ERROR_NOT_SUPPORTED ? error : GetLastError();
            char words[512] = "";
            FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           why, 0, words, sizeof words, nullptr);
            for (char* c = words; *c != '\0'; ++c) {
                if (*c == '\r' || *c == '\n') *c = ' ';
            }
            return stopped(program, "did not start: error %lu: %s", static_cast<unsigned long>(why),
                           words);
        }
        debugged = false;
    }
    if (job != nullptr) AssignProcessToJobObject(job, child.hProcess);
    ResumeThread(child.hThread);
    const ULONGLONG deadline = GetTickCount64() + seconds * 1000ULL;
    auto remaining = [&]() -> DWORD {
        const ULONGLONG now = GetTickCount64();
        return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    };
    DWORD exit_code = 0;
    DWORD crash = 0;
    ULONG_PTR crash_address = 0;
    bool timed_out = false;
    if (debugged) {
        bool initial_breakpoint = true;
        for (bool ended = false; !ended;) {
            DEBUG_EVENT event;
            if (!WaitForDebugEvent(&event, timed_out ? 10000 : remaining())) {
                if (timed_out) break;  // ended, but its exit never came
                if (remaining() == 0) {
                    timed_out = true;
                    if (job != nullptr) TerminateJobObject(job, kStopped);
                    TerminateProcess(child.hProcess, kStopped);
                }
                continue;
            }
            DWORD status = DBG_CONTINUE;
            switch (event.dwDebugEventCode) {
                case CREATE_PROCESS_DEBUG_EVENT:
                    note_module(child.hProcess, event.u.CreateProcessInfo.hFile,
                                event.u.CreateProcessInfo.lpBaseOfImage);
                    break;
                case LOAD_DLL_DEBUG_EVENT:
                    note_module(child.hProcess, event.u.LoadDll.hFile,
                                event.u.LoadDll.lpBaseOfDll);
                    break;
                case EXCEPTION_DEBUG_EVENT: {
                    const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
                    const DWORD code = record.ExceptionCode;
                    if (!event.u.Exception.dwFirstChance) {
                        // Unhandled: the crash.
                        if (crash == 0) {
                            crash = code;
                            crash_address = reinterpret_cast<ULONG_PTR>(record.ExceptionAddress);
                        }
                        if (job != nullptr) TerminateJobObject(job, code);
                        TerminateProcess(child.hProcess, code);
                    } else if (initial_breakpoint &&
                               (code == EXCEPTION_BREAKPOINT || code == 0x4000001F)) {
                        initial_breakpoint = false;  // the loader's, for a debugger
                    } else {
                        status = DBG_EXCEPTION_NOT_HANDLED;
                    }
                    break;
                }
                case EXIT_PROCESS_DEBUG_EVENT:
                    exit_code = event.u.ExitProcess.dwExitCode;
                    ended = true;
                    break;
                default:
                    break;
            }
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        }
    } else {
        if (WaitForSingleObject(child.hProcess, seconds * 1000) == WAIT_TIMEOUT) {
            timed_out = true;
            if (job != nullptr) TerminateJobObject(job, kStopped);
            TerminateProcess(child.hProcess, kStopped);
            WaitForSingleObject(child.hProcess, 10000);
        }
        GetExitCodeProcess(child.hProcess, &exit_code);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    if (timed_out) {
        return stopped(program, "had not ended after %lu s (a hang?): the kit ended it",
                       static_cast<unsigned long>(seconds));
    }
    if (crash != 0) {
        const char* module = module_at(crash_address);
        return stopped(program, "crashed: exception 0x%08lX (%s) in %s",
                       static_cast<unsigned long>(crash), status_words(crash),
                       module ? module : "no module");
    }
    if (exit_code >= 0xC0000000) {
        return stopped(program, "ended with status 0x%08lX (%s)",
                       static_cast<unsigned long>(exit_code), status_words(exit_code));
    }
    return static_cast<int>(exit_code);
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "wine") == 0) {
        using WineVersion = const char* (*)();
        auto wine_version = reinterpret_cast<WineVersion>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
        if (wine_version != nullptr) std::printf("Wine %s\n", wine_version());
        return 0;
    }
    if (std::strcmp(mode, "console") == 0) {
        DWORD console_mode;
        return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &console_mode) ? 0 : 1;
    }
    char* end = nullptr;
    const unsigned long seconds = std::strtoul(mode, &end, 10);
    const wchar_t* command = after_argument(after_argument(GetCommandLineW()));
    if (argc < 3 || end == mode || *end != '\0' || seconds == 0) {
        std::fprintf(stderr, "usage: kit_run SECONDS COMMAND... | wine | console\n");
        return 2;
    }
    return run(seconds, command);
}
