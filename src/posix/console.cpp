// The console operations on POSIX systems, served by the terminal on the
// standard descriptors.
//
// A standard handle stands for descriptor 0, 1 or 2, and is null when that
// descriptor is closed. Console operations succeed only on a terminal; on a
// file, pipe or device they fail with ERROR_INVALID_HANDLE, as a Windows
// console does for redirected output, and write nothing. A text attribute
// becomes one SGR sequence written through the C stdio stream that Lua's
// io.write and print use, so colour changes fall exactly between the texts
// that the Lua code wrote around them.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "../platform.hpp"

namespace platform {
namespace {

// Like the platform's, the last error belongs to the calling thread.
thread_local LastError last_error = 0;

constexpr std::uint16_t kDefaultAttribute = 7;  // light grey on black

bool fail(LastError code) {
    last_error = code;
    return false;
}

// The handle of descriptor fd is fd + 1, so that no open descriptor is null.
Handle handle_of(int fd) {
    return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(fd) + 1);
}

// The descriptor behind a console handle, or -1 if it is no terminal.
int terminal_of(Handle console) {
    const auto value = reinterpret_cast<std::uintptr_t>(console);
    if (value < 1 || value > 3) return -1;
    const int fd = static_cast<int>(value - 1);
    return isatty(fd) ? fd : -1;
}

// A write to a terminal fails with EBADF when the descriptor was opened for
// reading only, and otherwise (EAGAIN, EIO, ...) as a write fault.
LastError error_of_write(int error) {
    return error == EBADF ? kErrorInvalidHandle : kErrorWriteFault;
}

// Console colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2,
// blue 4.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// One complete SGR sequence for `attribute`, starting from a reset so that it
// is right whatever came before. The console's default colours, foreground 7
// on background 0, stand for the terminal's own.
void format_sgr(std::uint16_t attribute, char* out, std::size_t size) {
    const unsigned foreground = attribute & 0x0F;
    const unsigned background = (attribute >> 4) & 0x0F;
    int used = std::snprintf(out, size, "\x1b[0");
    auto append = [&](int code) {
        used += std::snprintf(out + used, size - used, ";%d", code);
    };
    if (foreground != 7)
        append((foreground & 8 ? 90 : 30) + kAnsiColour[foreground & 7]);
    if (background != 0)
        append((background & 8 ? 100 : 40) + kAnsiColour[background & 7]);
    if (attribute & 0x4000) append(7);  // COMMON_LVB_REVERSE_VIDEO
    if (attribute & 0x8000) append(4);  // COMMON_LVB_UNDERSCORE
    std::snprintf(out + used, size - used, "m");
}

}  // namespace

Handle get_std_handle(std::uint32_t which) {
    int fd;
    switch (which) {
    case kStdInputHandle: fd = 0; break;
    case kStdOutputHandle: fd = 1; break;
    case kStdErrorHandle: fd = 2; break;
    default: last_error = kErrorInvalidHandle; return invalid_handle();
    }
    if (fcntl(fd, F_GETFD) == -1) return nullptr;
    return handle_of(fd);
}

bool get_console_screen_buffer_info(Handle console, ScreenBufferInfo* info) {
    const int fd = terminal_of(console);
    if (fd < 0) return fail(kErrorInvalidHandle);
    if (info == nullptr) return fail(kErrorInvalidParameter);
    winsize window = {};
    if (ioctl(fd, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 ||
        window.ws_row == 0) {
        window.ws_col = 80;
        window.ws_row = 24;
    }
    const auto columns = static_cast<std::int16_t>(window.ws_col);
    const auto rows = static_cast<std::int16_t>(window.ws_row);
    // A terminal does not tell where its cursor is without a round trip
    // through its input; the top-left cell stands for it.
    *info = ScreenBufferInfo{{columns, rows},
                             {0, 0},
                             kDefaultAttribute,
                             {0, 0, static_cast<std::int16_t>(columns - 1),
                              static_cast<std::int16_t>(rows - 1)},
                             {columns, rows}};
    return true;
}

bool read_console_output_attribute(Handle console, std::uint16_t* attributes,
                                   std::uint32_t count, Coord,
                                   std::uint32_t* cells_read) {
    if (terminal_of(console) < 0) return fail(kErrorInvalidHandle);
    if (attributes == nullptr || cells_read == nullptr)
        return fail(kErrorInvalidParameter);
    // A terminal cannot be read back: its cells read as the default.
    for (std::uint32_t i = 0; i < count; ++i) attributes[i] = kDefaultAttribute;
    *cells_read = count;
    return true;
}

bool set_console_text_attribute(Handle console, std::uint16_t attribute) {
    const int fd = terminal_of(console);
    if (fd < 0) return fail(kErrorInvalidHandle);
    std::FILE* stream = fd == 1 ? stdout : fd == 2 ? stderr : nullptr;
    if (stream == nullptr) return fail(kErrorInvalidHandle);

    const char* no_color = std::getenv("NO_COLOR");
    if (no_color != nullptr && no_color[0] != '\0') return true;

    // The longest sequence, "\x1b[0;97;107;7;4m" (attribute 0xC0FF), is 15
    // characters and its terminator: 32 bytes hold any attribute's.
    char sequence[32];
    format_sgr(attribute, sequence, sizeof sequence);
    if (std::fputs(sequence, stream) == EOF || std::fflush(stream) != 0)
        return fail(error_of_write(errno));
    return true;
}

LastError get_last_error() { return last_error; }

}  // namespace platform
