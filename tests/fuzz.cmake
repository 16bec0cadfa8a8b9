# libFuzzer targets, under the sanitizers of the build, each run for a
# bounded time by ctest from a copy of its committed seeds.
set(UTIL_WINDOWS_FUZZ_SECONDS 60 CACHE STRING "How long ctest runs each fuzz target")
foreach(target nameservers console set_argument)
  add_executable(${target}_fuzz fuzz/${target}_fuzz.cpp fake/fake_platform.cpp
    $<TARGET_OBJECTS:module_logic>)
  target_include_directories(${target}_fuzz PRIVATE ../src fake unit fuzz ${LUA_INCLUDE_DIR})
  target_compile_options(${target}_fuzz PRIVATE -Wall -Wextra)
  target_link_options(${target}_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target}_fuzz PRIVATE ${LUA_C_LIBRARY})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus/${target})
  add_test(NAME fuzz.${target}
    COMMAND sh -c "mkdir -p '${corpus}' && exec \"$0\" -max_total_time=${UTIL_WINDOWS_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${corpus}' '${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${target}'"
      $<TARGET_FILE:${target}_fuzz>)
endforeach()
