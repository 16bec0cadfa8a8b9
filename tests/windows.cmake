# The Windows build's tests: the DLL's imports and exports, and the same
# integration scripts as on Linux, run by the Windows lua.exe under Wine.
# Scripts that drive a child process (redirections, the terminal) run under
# the host's lua5.1 and start the Windows interpreter as that child.

find_program(WINE_PROGRAM NAMES wine REQUIRED)
find_program(HOST_LUA lua5.1 REQUIRED)
# Debian's own python3, which has Debian's pefile.
find_program(DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The pseudo-terminal driver is a host program, built with the host's compiler.
set(ptyrun ${CMAKE_CURRENT_BINARY_DIR}/ptyrun)
add_custom_command(OUTPUT ${ptyrun}
  COMMAND cc -O2 -Wall -Wextra -o ${ptyrun} ${CMAKE_CURRENT_SOURCE_DIR}/tools/ptyrun.c -lutil
  DEPENDS tools/ptyrun.c)
add_custom_target(host_ptyrun ALL DEPENDS ${ptyrun})

set(wine_prefix ${CMAKE_BINARY_DIR}/wineprefix)
set(wine_env
  "WINEPREFIX=${wine_prefix}"
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml="   # no Mono or Gecko installer
  "DISPLAY="
  "LUA_CPATH=${CMAKE_BINARY_DIR}/?.dll"
  "LUA_PATH=${lua_dir}/?.lua"
  "PTYRUN=${ptyrun}")
set(windows_lua "${WINE_PROGRAM} ${CMAKE_BINARY_DIR}/lua.exe")

add_test(NAME wine.start
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/wine_start.sh ${WINE_PROGRAM})
add_test(NAME wine.stop COMMAND ${WINE_PROGRAM}server -k)
set_tests_properties(wine.start PROPERTIES ENVIRONMENT "${wine_env}" FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES ENVIRONMENT "${wine_env}" FIXTURES_CLEANUP wine)

# The shipped DLLs: imports, exports, flags, stripping, version resource.
add_test(NAME dll.util_windows
  COMMAND ${DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_dll.py
    $<TARGET_FILE:util_windows> --module)
add_test(NAME dll.mime_core
  COMMAND ${DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_dll.py
    $<TARGET_FILE:mime_core>)
set_tests_properties(dll.util_windows PROPERTIES
  ENVIRONMENT "PROJECT_VERSION=${PROJECT_VERSION}")

set(wine_tests)
foreach(script entry nameservers_host mime)
  add_test(NAME wine.${script}
    COMMAND ${WINE_PROGRAM} ${CMAKE_BINARY_DIR}/lua.exe ${lua_dir}/${script}.lua)
  list(APPEND wine_tests wine.${script})
endforeach()
foreach(script console_redirected console_terminal_wine)
  add_test(NAME wine.${script}
    COMMAND ${HOST_LUA} ${lua_dir}/${script}.lua ${windows_lua})
  list(APPEND wine_tests wine.${script})
endforeach()

add_resolv_fixture_tests(wine wine_tests ${WINE_PROGRAM} ${CMAKE_BINARY_DIR}/lua.exe)

set_tests_properties(${wine_tests} PROPERTIES
  ENVIRONMENT "${wine_env}"
  FIXTURES_REQUIRED wine
  SKIP_RETURN_CODE ${skip_code})
