// The POSIX DnsQueryConfig on this machine's resolver: a buffer too small
// for the list is refused with ERROR_MORE_DATA and the length it needs.
#include <cstring>

#include <gtest/gtest.h>

#include "platform.hpp"

namespace {

platform::DnsStatus query(void* buffer, std::uint32_t* length) {
    return platform::dns_query_config(platform::kDnsConfigDnsServerList, 0,
                                      nullptr, nullptr, buffer, length);
}

}  // namespace

TEST(PosixDns, ABufferTooSmallGetsMoreDataAndTheLengthNeeded) {
    // 1024 bytes hold the count and up to 255 addresses, 4 + 4 * 255.
    alignas(4) unsigned char full[1024];
    std::uint32_t length = sizeof full;
    const platform::DnsStatus status = query(full, &length);
    if (status == platform::kDnsErrorNoDnsServers)
        GTEST_SKIP() << "this machine's resolver lists no IPv4 server";
    ASSERT_EQ(status, platform::kDnsSuccess);
    std::uint32_t count;
    std::memcpy(&count, full, sizeof count);
    ASSERT_GE(count, 1u);
    // A four-byte count comes first, then four bytes per address: two servers need 12.
    const std::uint32_t needed = 4 + 4 * count;
    EXPECT_EQ(length, needed);

    // With two servers these are 0, 4 and 11: no room for the count, room for the count alone, and
    // one byte short of the last address.
    for (std::uint32_t small : {0u, 4u, needed - 1}) {
        unsigned char buffer[1024];
        std::memset(buffer, 0x5A, sizeof buffer);
        // The length goes in as the buffer's size and comes back as the size needed, so each round
        // sets it again.
        length = small;
        EXPECT_EQ(query(buffer, &length),
                  platform::dns_status(platform::kErrorMoreData))
            << small;
        EXPECT_EQ(length, needed) << small;
        EXPECT_EQ(buffer[0], 0x5A) << "the buffer was written";
    }
}
