# libFuzzer targets, under the sanitizers of the build, each run by ctest
# over its committed seeds and then for FUZZ_SECONDS more (5 by default;
# `make fuzz` runs them for longer).
foreach(target nameservers console set_argument)
  add_executable(${target}_fuzz fuzz/${target}_fuzz.cpp)
  target_include_directories(${target}_fuzz PRIVATE fuzz)
  target_compile_options(${target}_fuzz PRIVATE -Wall -Wextra)
  target_link_options(${target}_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target}_fuzz PRIVATE embedded_logic fake_platform)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus/${target})
  add_test(NAME fuzz.${target}
    COMMAND sh -c "mkdir -p '${corpus}' && exec \"$0\" -max_total_time=\${FUZZ_SECONDS:-5} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${corpus}' '${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${target}'"
      $<TARGET_FILE:${target}_fuzz>)
endforeach()
