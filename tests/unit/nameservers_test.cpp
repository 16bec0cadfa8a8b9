/*
 * Checks get_nameservers against a scripted platform. A test puts the raw bytes of an address
 * list, or a failing status, into fake::script() and calls the C function through call_direct,
 * which leaves the results on the Lua stack from index 1. The bytes are a 32-bit count followed by
 * four bytes for each address, which lets some tests forge a count that disagrees with the data.
 */
#include <cstring>

#include "dns_cases.hpp"
#include "lua_host.hpp"

using NameServers = LuaHost;
using Bytes = std::vector<unsigned char>;

namespace {

std::string string_at(lua_State* L, int table, int key) {
    lua_rawgeti(L, table, key);
    std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
    lua_pop(L, 1);
    return text;
}

}  // namespace

TEST_F(NameServers, FormatsEachAddressFromItsBytesInMemoryOrder) {
    for (const auto& c : dns_cases::kAddresses) {
        fake::script().dns_result = fake::ip4_array({Bytes(c.bytes, c.bytes + 4)});
        ASSERT_EQ(call_direct("get_nameservers"), 1);
        EXPECT_EQ(lua_objlen(L, 1), 1u);
        EXPECT_EQ(string_at(L, 1, 1), c.text);
        lua_settop(L, 0);
    }
}

TEST_F(NameServers, KeepsThePlatformOrderAtKeysOneToN) {
    fake::script().dns_result = fake::ip4_array(
        {{192, 0, 2, 1}, {198, 51, 100, 7}, {203, 0, 113, 9}});
    ASSERT_EQ(call_direct("get_nameservers"), 1);
    EXPECT_EQ(lua_objlen(L, 1), 3u);
    EXPECT_EQ(string_at(L, 1, 1), "192.0.2.1");
    EXPECT_EQ(string_at(L, 1, 2), "198.51.100.7");
    EXPECT_EQ(string_at(L, 1, 3), "203.0.113.9");
    // Lua's length is only a border, so the key after the last is read too.
    EXPECT_EQ(string_at(L, 1, 4), "<none>");
}

TEST_F(NameServers, NoAddressesIsAnEmptyTable) {
    fake::script().dns_result = fake::ip4_array({});
    ASSERT_EQ(call_direct("get_nameservers"), 1);
    ASSERT_TRUE(lua_istable(L, 1));
    lua_pushnil(L);
    // lua_next finds a key of any type, which a length of 0 would not rule out.
    EXPECT_EQ(lua_next(L, 1), 0) << "table is not empty";
}

TEST_F(NameServers, SuccessThatWroteNothingIsAnEmptyTable) {
    // The count is then whatever the buffer held before the query. Over call_direct's 0xAA
    // pattern, a local buffer left uncleared would give a huge count instead of 0.
    fake::script().dns_result.clear();  // success, buffer left untouched
    ASSERT_EQ(call_direct("get_nameservers"), 1);
    ASSERT_TRUE(lua_istable(L, 1));
    EXPECT_EQ(lua_objlen(L, 1), 0u);
}

TEST_F(NameServers, EntriesACountPromisesButNobodyWroteReadAsZero) {
    // A count of 3 with one address written: the other two come from no
    // earlier call and no stack byte (call_direct leaves the stack 0xAA).
    Bytes short_list = fake::ip4_array({{10, 0, 0, 1}});
    // Raises the low byte of the little-endian count from 1 to 3, while the list stays 8 bytes
    // long.
    short_list[0] = 3;
    fake::script().dns_result = short_list;
    ASSERT_EQ(call_direct("get_nameservers"), 1);
    EXPECT_EQ(lua_objlen(L, 1), 3u);
    EXPECT_EQ(string_at(L, 1, 1), "10.0.0.1");
    EXPECT_EQ(string_at(L, 1, 2), "0.0.0.0");
    EXPECT_EQ(string_at(L, 1, 3), "0.0.0.0");
}

TEST_F(NameServers, CountBeyondTheBufferListsOnlyWhatFits) {
    // A full 1024-byte buffer claiming 1000 addresses: 255 are there.
    Bytes full(1024);
    const std::uint32_t count = 1000;
    std::memcpy(full.data(), &count, sizeof count);
    for (std::size_t i = 4; i < full.size(); i += 4) {
        full[i] = 10;
        full[i + 3] = static_cast<unsigned char>(i / 4);
    }
    fake::script().dns_result = full;
    ASSERT_EQ(call_direct("get_nameservers"), 1);
    EXPECT_EQ(lua_objlen(L, 1), 255u);
    EXPECT_EQ(string_at(L, 1, 1), "10.0.0.1");
    EXPECT_EQ(string_at(L, 1, 255), "10.0.0.255");
}

TEST_F(NameServers, TheTableIsSizedOnceBeforeItIsFilled) {
    std::vector<Bytes> many;
    for (int i = 1; i <= 255; ++i)
        many.push_back({10, 0, 0, static_cast<unsigned char>(i)});
    fake::script().dns_result = fake::ip4_array(many);
    ASSERT_EQ(call_direct("get_nameservers"), 1);
    EXPECT_EQ(lua_objlen(L, 1), 255u);
    // The 255 addresses all differ, so no two can share one interned string.
    EXPECT_GE(allocations.made, 255) << "one string for each address";
    // A table grown while it is filled reallocates its array part.
    EXPECT_EQ(allocations.growths, 0) << "the table grew while it was filled";
}

TEST_F(NameServers, FailureStatusIsNilAndMessageInSignedDecimal) {
    for (const auto& c : dns_cases::kFailures) {
        fake::script().dns_status = c.status;
        ASSERT_EQ(call_direct("get_nameservers"), 2);
        EXPECT_TRUE(lua_isnil(L, 1));
        // Signed matters for a negative status: -5 must read "DnsQueryConfig returned -5", where
        // an unsigned format would print 4294967291.
        EXPECT_STREQ(lua_tostring(L, 2), c.message);
        lua_settop(L, 0);
    }
}

TEST_F(NameServers, QueriesTheMachineWideListIntoA1024ByteBuffer) {
    fake::script().dns_result = fake::ip4_array({{10, 0, 0, 1}});
    ASSERT_EQ(call_direct("get_nameservers"), 1);
    // Asserted rather than expected, because the next line indexes the first record.
    ASSERT_EQ(fake::calls().dns.size(), 1u);
    const fake::DnsCall& call = fake::calls().dns[0];
    EXPECT_EQ(call.config, 6);  // DnsConfigDnsServerList
    EXPECT_EQ(call.flags, 0u);  // the result goes into our buffer
    EXPECT_EQ(call.adapter_name, nullptr);
    EXPECT_EQ(call.reserved, nullptr);
    EXPECT_TRUE(call.has_buffer);
    EXPECT_EQ(call.length, 1024u);
    EXPECT_EQ(fake::calls().order, std::vector<std::string>{"DnsQueryConfig"});
}

TEST_F(NameServers, ExtraArgumentsChangeNothing) {
    fake::script().dns_result = fake::ip4_array({{10, 0, 0, 1}});
    const int returned = call_direct("get_nameservers", [this] {
        lua_pushnumber(L, 1);
        lua_pushstring(L, "x");
        lua_newtable(L);
    });
    ASSERT_EQ(returned, 1);
    EXPECT_EQ(string_at(L, 1, 1), "10.0.0.1");
    // The same through an ordinary Lua call; the global windows exists because call_direct has
    // already required the module.
    EXPECT_EQ(run(R"(
        local t = windows.get_nameservers(1, nil, {}, "x")
        assert(#t == 1 and t[1] == "10.0.0.1")
    )"), "");
}
