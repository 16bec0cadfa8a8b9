// get_consolecolor and set_consolecolor with any console behaviour: the
// handle, each operation's success or failure and code, the cells written
// and the count reported.
#include "fuzz_host.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    fake::reset();
    auto& s = fake::script();
    // Bit 0 picks the function, bits 1 and 2 the handle, and bits 3 to 5 make one operation each
    // fail. 0x0B, for example, is set_consolecolor with a null handle and a failing info call. The
    // order of the takes is the input format: changing it gives saved inputs another meaning.
    const auto choices = input.take<std::uint8_t>();
    const bool call_set = choices & 1;
    switch ((choices >> 1) & 3) {
    case 0: s.std_handle = platform::invalid_handle(); break;
    case 1: s.std_handle = nullptr; break;
    // The low bit keeps this handle from being null. The checks below compare the handle itself,
    // not the case taken, so a value that happens to equal invalid_handle() is still judged
    // rightly.
    default: s.std_handle = reinterpret_cast<platform::Handle>(input.take<std::uintptr_t>() | 1);
    }
    if (s.std_handle == platform::invalid_handle()) s.std_handle_error = input.take<std::uint32_t>();
    s.screen_buffer_info = {!(choices & 8), input.take<std::uint32_t>()};
    s.read_attribute = {!(choices & 16), input.take<std::uint32_t>()};
    s.set_attribute = {!(choices & 32), input.take<std::uint32_t>()};
    // Braces evaluate from left to right, so x is taken before y.
    s.cursor_position = {input.take<std::int16_t>(), input.take<std::int16_t>()};
    s.cells.resize(input.take<std::uint8_t>() % 3);
    for (auto& cell : s.cells) cell = input.take<std::uint16_t>();
    s.cells_reported = input.take<std::uint32_t>();
    const auto requested = input.take<std::int32_t>();

    lua_State* L = fuzz::state();
    fuzz::push_function(L, call_set ? "set_consolecolor" : "get_consolecolor");
    if (call_set) lua_pushinteger(L, requested);
    fuzz::expect(lua_pcall(L, call_set ? 1 : 0, LUA_MULTRET, 0) == 0, "never raises");

    // Codes are expected as signed numbers: 0xFFFFFFFF reads "-1".
    auto code = [](std::uint32_t e) { return std::to_string(static_cast<std::int32_t>(e)); };
    // The branches follow the order of the module's calls, as the first failure decides the
    // message. A null handle has no branch, so the module must pass it on like any other.
    if (s.std_handle == platform::invalid_handle()) {
        fuzz::expect_failure(L, "GetStdHandle: " + code(s.std_handle_error));
    } else if (call_set) {
        // Only the low 16 bits count: -1 sets 65535 and 65543 sets 7.
        fuzz::expect(fake::calls().set_attribute.size() == 1 &&
                         fake::calls().set_attribute[0].attribute ==
                             static_cast<std::uint16_t>(requested),
                     "low 16 bits set");
        if (!s.set_attribute.ok)
            fuzz::expect_failure(L, "SetConsoleTextAttribute: " + code(s.set_attribute.error));
        else
            fuzz::expect(lua_gettop(L) == 2 && lua_toboolean(L, 2), "true");
    } else if (!s.screen_buffer_info.ok) {
        fuzz::expect_failure(L, "GetConsoleScreenBufferInfo: " + code(s.screen_buffer_info.error));
    } else if (!s.read_attribute.ok) {
        fuzz::expect_failure(L, "ReadConsoleOutputAttribute: " + code(s.read_attribute.error));
    } else {
        // With no cells written the answer must be 0 whatever count was reported, so leftover
        // buffer contents would show up here.
        const double want = s.cells.empty() ? 0 : s.cells[0];
        fuzz::expect(lua_gettop(L) == 2 && lua_type(L, 2) == LUA_TNUMBER &&
                         lua_tonumber(L, 2) == want,
                     "the first cell, or zero");
        const auto& read = fake::calls().read_attribute;
        fuzz::expect(read.size() == 1 && read[0].count == 2 &&
                         read[0].from.x == s.cursor_position.x &&
                         read[0].from.y == s.cursor_position.y,
                     "two cells at the cursor");
    }
    return 0;
}
