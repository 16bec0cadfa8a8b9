// set_consolecolor with an argument of every Lua type: NaN, infinities,
// huge numbers, numeric and other strings, tables, booleans, nothing.
#include <cmath>
#include <limits>

#include "fuzz_host.hpp"

namespace {

// Pushes one value or, in case 0, none; the caller tells the two apart by the stack height.
void push_argument(lua_State* L, fuzz::Input& input) {
    // 9.2233720368547758e18 is 2^63, just past the largest 64-bit integer, while its negative is
    // the smallest one and still fits. The modulus in case 4 must match the number of entries.
    static const double specials[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        9.2233720368547758e18, -9.2233720368547758e18, 1e300, -0.0, 65535.5,
        4294967296.0 + 7};
    switch (input.take<std::uint8_t>() % 8) {
    case 0: break;  // no argument at all
    case 1: lua_pushnil(L); break;
    case 2: lua_pushboolean(L, input.take<std::uint8_t>() & 1); break;
    case 3: lua_pushnumber(L, input.take<double>()); break;
    case 4: lua_pushnumber(L, specials[input.take<std::uint8_t>() % 9]); break;
    case 5: {
        char text[64];
        // Lua converts numeric strings, and accepts spaces around them and hexadecimal digits.
        if (input.take<std::uint8_t>() & 1)
            std::snprintf(text, sizeof text, " %.17g ", input.take<double>());
        else
            std::snprintf(text, sizeof text, "0x%llx",
                          static_cast<unsigned long long>(input.take<std::uint64_t>()));
        lua_pushstring(L, text);
        break;
    }
    case 6: {
        const std::string bytes = input.rest();
        // The explicit length keeps zero bytes inside the string.
        lua_pushlstring(L, bytes.data(), bytes.size());
        break;
    }
    default: lua_newtable(L); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    fake::reset();
    lua_State* L = fuzz::state();
    push_argument(L, input);
    // The module's table is at index 1, so a height of 2 means that an argument was pushed.
    const bool given = lua_gettop(L) == 2;
    const bool numeric = given && lua_isnumber(L, 2);
    // A number that is not finite or lies outside lua_Integer has no
    // integer value, and is refused as anything else is.
    const double lowest = static_cast<double>(std::numeric_limits<lua_Integer>::min());
    const double number = numeric ? lua_tonumber(L, 2) : 0;
    // The upper bound is -lowest because the largest 64-bit lua_Integer, 2^63 - 1, would round up
    // to 2^63 as a double. NaN fails both comparisons.
    const bool integral = numeric && number >= lowest && number < -lowest;
    // Converts only after the range check, as an out-of-range conversion has no dependable result.
    // -1 becomes 65535.
    const auto attribute = static_cast<std::uint16_t>(integral ? lua_tointeger(L, 2) & 0xFFFF : 0);

    fuzz::push_function(L, "set_consolecolor");
    // Moves the function below its argument, as lua_pcall needs; without an argument it is already
    // at index 2.
    lua_insert(L, 2);
    const int status = lua_pcall(L, given ? 1 : 0, LUA_MULTRET, 0);
    const auto& sets = fake::calls().set_attribute;
    if (integral) {
        fuzz::expect(status == 0 && lua_toboolean(L, -1), "a number sets and returns true");
        fuzz::expect(sets.size() == 1 && sets[0].attribute == attribute, "the low 16 bits");
    } else {
        fuzz::expect(status == LUA_ERRRUN, "anything else raises");
        const char* message = lua_tostring(L, -1);
        fuzz::expect(message && std::strstr(message, "bad argument #1"), "bad argument #1");
        // NaN, for instance, is numeric but not integral, so it needs the more exact message as
        // well.
        fuzz::expect(!numeric || std::strstr(message, "no integer representation"),
                     "a number without an integer value says so");
        // Not even the handle may be asked for before the argument is accepted.
        fuzz::expect(fake::calls().order.empty(), "no console call before the check");
    }
    return 0;
}
