#ifndef UTIL_WINDOWS_LEAN_PLATFORM_HPP
#define UTIL_WINDOWS_LEAN_PLATFORM_HPP

#include <cstddef>

#include "platform.hpp"

namespace lean {
extern unsigned char dns_result[1024];  // what the DNS query returns
extern std::size_t dns_bytes;
}  // namespace lean

#endif
