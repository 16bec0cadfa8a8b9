// get_nameservers with any status and any DNS buffer, of any length.
#include "fuzz_host.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    fake::reset();
    auto& script = fake::script();
    const auto status = input.take<std::int32_t>();
    // A separate bit forces success for half of its values, since a random 32-bit status would
    // hardly ever be 0.
    script.dns_status = (input.take<std::uint8_t>() & 1) ? status : 0;
    // Must come last, as it uses up the input.
    const std::string bytes = input.rest();
    script.dns_result.assign(bytes.begin(), bytes.end());

    lua_State* L = fuzz::state();
    fuzz::push_function(L, "get_nameservers");
    fuzz::expect(lua_pcall(L, 0, LUA_MULTRET, 0) == 0, "never raises");

    if (script.dns_status != 0) {
        fuzz::expect_failure(L, "DnsQueryConfig returned " +
                                    std::to_string(script.dns_status));
        return 0;
    }
    fuzz::expect(lua_gettop(L) == 2 && lua_istable(L, 2), "one table");
    // What the buffer holds: the bytes the platform wrote, and zeros after
    // them, never anything left from an earlier call.
    unsigned char buffer[1024] = {};
    std::memcpy(buffer, bytes.data(), bytes.size() < sizeof buffer ? bytes.size() : sizeof buffer);
    std::uint32_t count;
    std::memcpy(&count, buffer, 4);
    // 255 is (1024 - 4) / 4, the addresses that fit after the count.
    const std::size_t listed = count < 255 ? count : 255;
    fuzz::expect(lua_objlen(L, 2) == listed, "one entry per address that fits");
    for (std::size_t i = 0; i < listed; ++i) {
        lua_rawgeti(L, 2, static_cast<int>(i) + 1);
        const char* text = lua_tostring(L, -1);
        unsigned a, b, c, d;
        char tail;
        // The %c matches only if text follows the fourth number, so a result of exactly 4 also
        // proves that nothing trails.
        fuzz::expect(text && std::sscanf(text, "%u.%u.%u.%u%c", &a, &b, &c, &d,
                                         &tail) == 4,
                     "dotted decimal");
        // The last entry, i = 254, starts at 1020 and ends with the buffer.
        const unsigned char* o = buffer + 4 + 4 * i;
        fuzz::expect(a == o[0] && b == o[1] && c == o[2] && d == o[3],
                     "octets in memory order, 0 where nothing was written");
        lua_pop(L, 1);
    }
    return 0;
}
