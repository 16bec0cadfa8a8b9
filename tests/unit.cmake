# The GoogleTest programs of the Linux trees: unit.*, the module's logic in
# the embedded Luas against the scripted platform (tests/fake), and posix.*,
# the real POSIX platform. Makes embedded_logic and
# embedded_logic_lua<EMBEDDED_LUA>, which bench/ links too, and sets
# `embedded`, that Lua's name.
#
# Included by tests/CMakeLists.txt, with MODULE_VERSION_TEXT.
find_package(GTest REQUIRED)
include(GoogleTest)

# The test and benchmark programs embed the home Lua's C build (its errors
# longjmp, as a host's do), with the module's logic compiled for it.
find_path(HOME_LUA_INCLUDE_DIR lua.h PATH_SUFFIXES lua${HOME_LUA} REQUIRED)
find_library(HOME_LUA_C_LIBRARY NAMES lua${HOME_LUA} REQUIRED)
add_module_logic(embedded_logic ${HOME_LUA_INCLUDE_DIR})
target_link_libraries(embedded_logic PUBLIC ${HOME_LUA_C_LIBRARY})

# GoogleTest's skips show as skipped in ctest.
set(gtest_skipped SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

# unit.*: the module's logic against the scripted platform.
add_library(fake_platform OBJECT fake/fake_platform.cpp)
target_include_directories(fake_platform PUBLIC fake support ../src)
add_executable(unit_tests
  unit/entry_test.cpp unit/nameservers_test.cpp unit/console_test.cpp
  unit/exhaustion_test.cpp)
target_compile_options(unit_tests PRIVATE -Wall -Wextra)
target_link_libraries(unit_tests PRIVATE embedded_logic fake_platform GTest::gtest_main)
target_compile_definitions(unit_tests PRIVATE "MODULE_VERSION_TEXT=\"${MODULE_VERSION_TEXT}\"")
gtest_discover_tests(unit_tests TEST_PREFIX unit. PROPERTIES ${gtest_skipped})
# The entry tests again in the embedded Lua (EMBEDDED_LUA, 5.4), whose
# registration is the module's own code rather than 5.1's luaL_register.
set(embedded lua${EMBEDDED_LUA})
find_path(EMBEDDED_LUA_INCLUDE_DIR lua.h PATHS /usr/include/${embedded} NO_DEFAULT_PATH REQUIRED)
find_library(EMBEDDED_LUA_C_LIBRARY NAMES ${embedded} REQUIRED)
add_module_logic(embedded_logic_${embedded} ${EMBEDDED_LUA_INCLUDE_DIR})
target_link_libraries(embedded_logic_${embedded} PUBLIC ${EMBEDDED_LUA_C_LIBRARY})
add_executable(entry_tests_${embedded} unit/entry_test.cpp)
target_compile_options(entry_tests_${embedded} PRIVATE -Wall -Wextra)
target_compile_definitions(entry_tests_${embedded} PRIVATE
  "MODULE_VERSION_TEXT=\"${MODULE_VERSION_TEXT}\"")
target_link_libraries(entry_tests_${embedded} PRIVATE embedded_logic_${embedded} fake_platform
  GTest::gtest_main)
gtest_discover_tests(entry_tests_${embedded} TEST_PREFIX unit.${embedded}.
  PROPERTIES ${gtest_skipped})

# posix.*: the real POSIX platform: the module from many threads at once,
# the console on a pseudo-terminal, and the resolver.
find_package(Threads REQUIRED)
add_executable(posix_tests posix/threads_test.cpp posix/console_test.cpp
  posix/dns_test.cpp)
target_include_directories(posix_tests PRIVATE support)
target_compile_options(posix_tests PRIVATE -Wall -Wextra)
target_link_libraries(posix_tests PRIVATE embedded_logic platform GTest::gtest_main
  Threads::Threads util)
gtest_discover_tests(posix_tests TEST_PREFIX posix. PROPERTIES ${gtest_skipped})
