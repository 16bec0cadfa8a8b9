# The Windows build's tests: the shipped DLLs' headers, and under Wine the
# same integration scripts as on Linux and the Windows test programs, each
# with two hosts: Lua 5.1's lua.exe (wine.lua.*) and LuaJIT's luajit.exe
# (wine.luajit.*), each with its own lua51.dll. Scripts that drive a child
# process (redirections, the terminal) run under the host's lua5.1 and start
# the Windows interpreter as that child.
#
# Included by tests/CMakeLists.txt, whose lua_dir, skip_code and
# add_resolv_fixture_tests() it uses, in a tree whose Lua is built from
# Debian's sources (cmake/WindowsLua.cmake: lua51, lua.exe, mime_core).
include(${CMAKE_SOURCE_DIR}/cmake/WindowsLuaJIT.cmake)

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
  "MIME_VERSION=${MIME_VERSION}"
  "PTYRUN=${ptyrun}"
  "RESOLV_CONF_NEEDS_ROOT=Wine in a user namespace would start a wineserver of its own")

add_test(NAME wine.start
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/wine_start.sh ${WINE_PROGRAM})
add_test(NAME wine.stop COMMAND ${WINE_PROGRAM}server -k)
set_tests_properties(wine.start PROPERTIES ENVIRONMENT "${wine_env}" FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES ENVIRONMENT "${wine_env}" FIXTURES_CLEANUP wine)

# The shipped DLLs: imports, exports, flags, stripping, version resource.
set(zip_readme ${CMAKE_BINARY_DIR}/packaging/README.txt)
add_test(NAME dll.util_windows
  COMMAND ${DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_dll.py
    $<TARGET_FILE:util_windows> ${zip_readme} --module)
add_test(NAME dll.mime_core
  COMMAND ${DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_dll.py
    $<TARGET_FILE:mime_core> ${zip_readme})
add_test(NAME dll.check_catches_faults
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_dll_faults.sh ${CMAKE_OBJCOPY}
    ${DEBIAN_PYTHON} $<TARGET_FILE:util_windows> ${zip_readme})
set_tests_properties(dll.util_windows PROPERTIES
  ENVIRONMENT "PROJECT_VERSION=${PROJECT_VERSION}")

# Windows test programs, linked so that they need no MinGW DLLs.
set(test_program_options -static -static-libgcc -static-libstdc++)
# Test-only dnsapi.dlls, each in a folder of its own: one whose DnsQueryConfig
# is scripted (windows/fake_dnsapi.cpp), and one without DnsQueryConfig.
# Then a control program that imports DNSAPI the ordinary way.
foreach(dll fake_dnsapi dnsapi_without_query)
  add_library(${dll} SHARED windows/${dll}.cpp)
  target_link_options(${dll} PRIVATE ${test_program_options} -Wl,--kill-at)
  set_target_properties(${dll} PROPERTIES PREFIX "" OUTPUT_NAME dnsapi
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${dll})
endforeach()
add_executable(dns_control windows/dns_control.cpp)
target_link_libraries(dns_control PRIVATE dnsapi)
target_link_options(dns_control PRIVATE ${test_program_options})
# The DNS servers as GetAdaptersAddresses reports them, to compare with.
add_executable(dns_adapters windows/dns_adapters.cpp)
target_link_libraries(dns_adapters PRIVATE iphlpapi)
target_link_options(dns_adapters PRIVATE ${test_program_options})
# The module in an embedded Windows Lua, on arranged screen buffers and
# against the scripted DNS client.
add_executable(windows_tests windows/windows_tests.cpp)
target_link_libraries(windows_tests PRIVATE lua51)
target_link_options(windows_tests PRIVATE ${test_program_options})
set_target_properties(windows_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
foreach(target fake_dnsapi dnsapi_without_query dns_control dns_adapters windows_tests)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endforeach()

# A copy beside LuaJIT's lua51.dll, which that copy then loads.
add_custom_command(OUTPUT ${LUAJIT_DIR}/windows_tests.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:windows_tests> ${LUAJIT_DIR}/
  DEPENDS windows_tests luajit_windows
  VERBATIM)
add_custom_target(windows_tests_luajit ALL DEPENDS ${LUAJIT_DIR}/windows_tests.exe)

# Each host's interpreter and folder, where its lua51.dll is.
set(lua_interpreter ${CMAKE_BINARY_DIR}/lua.exe)
set(lua_folder ${CMAKE_BINARY_DIR})
set(luajit_interpreter ${LUAJIT_DIR}/luajit.exe)
set(luajit_folder ${LUAJIT_DIR})
set(wine_tests)
set(wine_dns_tests)
set(wine_nodns_tests)
foreach(host lua luajit)
  set(interpreter ${${host}_interpreter})
  foreach(script entry nameservers_host mime errors host_fixes)
    add_test(NAME wine.${host}.${script}
      COMMAND ${WINE_PROGRAM} ${interpreter} ${lua_dir}/${script}.lua)
    list(APPEND wine_tests wine.${host}.${script})
  endforeach()
  foreach(script console_redirected console_terminal_wine)
    add_test(NAME wine.${host}.${script}
      COMMAND ${HOST_LUA} ${lua_dir}/${script}.lua "${WINE_PROGRAM} ${interpreter}")
    list(APPEND wine_tests wine.${host}.${script})
  endforeach()
  add_resolv_fixture_tests(wine.${host} wine_tests ${WINE_PROGRAM} ${interpreter})
  add_test(NAME wine.${host}.no_dnsapi
    COMMAND env "WINEDLLOVERRIDES=dnsapi=\;mscoree,mshtml=" ${WINE_PROGRAM} ${interpreter}
      ${lua_dir}/nameservers_no_dnsapi.lua)
  list(APPEND wine_tests wine.${host}.no_dnsapi)
  add_test(NAME wine.${host}.dnsapi_planted
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_planted_dnsapi.sh ${WINE_PROGRAM}
      ${interpreter} $<TARGET_FILE:fake_dnsapi> $<TARGET_FILE:dns_control>)
  list(APPEND wine_tests wine.${host}.dnsapi_planted)
  add_test(NAME wine.${host}.console_buffers
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/on_terminal.sh
      ${WINE_PROGRAM} ${${host}_folder}/windows_tests.exe console)
  list(APPEND wine_tests wine.${host}.console_buffers)
  add_test(NAME wine_dns.${host}.scripted
    COMMAND ${WINE_PROGRAM} ${${host}_folder}/windows_tests.exe dns)
  list(APPEND wine_dns_tests wine_dns.${host}.scripted)
  add_test(NAME wine_nodns.${host}.without_query
    COMMAND ${WINE_PROGRAM} ${${host}_folder}/windows_tests.exe dns_without_query)
  list(APPEND wine_nodns_tests wine_nodns.${host}.without_query)
endforeach()


# The test kit, dist/util-windows-<version>-<arch>-tests.zip: the package
# folder as it ships, both hosts, the test programs and the scripts that
# need no POSIX host, and run-tests.cmd (kit/README.txt). wine.kit.* run it
# from the zip, through Wine's cmd, in each of the ways check_kit.sh lists.
set(kit_folder ${package_folder}-tests)
set(kit_zip ${CMAKE_BINARY_DIR}/dist/${kit_folder}.zip)
configure_file(kit/run-tests.cmd.in ${CMAKE_BINARY_DIR}/kit/run-tests.cmd @ONLY)
configure_readme(${CMAKE_CURRENT_SOURCE_DIR}/kit/README.txt ${CMAKE_BINARY_DIR}/kit/README.txt)
configure_file(kit/THIRD-PARTY-NOTICES.txt ${CMAKE_BINARY_DIR}/kit/THIRD-PARTY-NOTICES.txt @ONLY)
list(TRANSFORM package_entries PREPEND ${package_folder}/ OUTPUT_VARIABLE kit_package_entries)
set(kit_script_files kit/run.lua lua/testing.lua lua/entry.lua lua/errors.lua
  lua/mime.lua lua/host_fixes.lua lua/console_child.lua)
set(kit_scripts)
foreach(script ${kit_script_files})
  get_filename_component(name ${script} NAME)
  list(APPEND kit_scripts tests/${name}=${CMAKE_CURRENT_SOURCE_DIR}/${script})
endforeach()
add_custom_command(OUTPUT ${kit_zip}
  COMMAND ${ZIP_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_zip.py ${kit_zip}
    ${kit_folder} ${CMAKE_SOURCE_DIR}
    run-tests.cmd=${CMAKE_BINARY_DIR}/kit/run-tests.cmd
    README.txt=${CMAKE_BINARY_DIR}/kit/README.txt
    THIRD-PARTY-NOTICES.txt=${CMAKE_BINARY_DIR}/kit/THIRD-PARTY-NOTICES.txt
    ${kit_package_entries}
    lua/lua.exe=$<TARGET_FILE:lua> lua/lua51.dll=$<TARGET_FILE:lua51>
    lua/windows_tests.exe=$<TARGET_FILE:windows_tests>
    luajit/luajit.exe=${LUAJIT_DIR}/luajit.exe luajit/lua51.dll=${LUAJIT_DIR}/lua51.dll
    luajit/COPYRIGHT.txt=${luajit_root}/COPYRIGHT
    luajit/windows_tests.exe=${LUAJIT_DIR}/windows_tests.exe
    tools/dns_control.exe=$<TARGET_FILE:dns_control>
    tools/dns_adapters.exe=$<TARGET_FILE:dns_adapters>
    planted/dnsapi.dll=$<TARGET_FILE:fake_dnsapi>
    ${kit_scripts}
  DEPENDS ${package_depends} lua windows_tests windows_tests_luajit luajit_windows
    ${LUAJIT_DIR}/luajit.exe ${LUAJIT_DIR}/lua51.dll ${LUAJIT_DIR}/windows_tests.exe
    dns_control dns_adapters fake_dnsapi kit/run-tests.cmd.in kit/README.txt
    kit/THIRD-PARTY-NOTICES.txt ${kit_script_files}
  VERBATIM)
add_custom_target(kit_zip ALL DEPENDS ${kit_zip})
foreach(scenario console file no_console no_temp missing_temp no_load no_override)
  add_test(NAME wine.kit.${scenario}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_kit.sh ${WINE_PROGRAM} ${kit_zip}
      ${zip_file} ${scenario})
  list(APPEND wine_tests wine.kit.${scenario})
endforeach()

# The rock's Windows build against this tree's Lua as a user's own Lua;
# and an MSVC-style compiler, which configuring refuses.
add_test(NAME wine.rock
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_rock_windows.sh ${CMAKE_SOURCE_DIR}
    ${CMAKE_TOOLCHAIN_FILE} ${LUA_INCLUDE_DIR} ${lua_interpreter} ${WINE_PROGRAM})
list(APPEND wine_tests wine.rock)
add_test(NAME configure.msvc_refused
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_msvc_refused.sh ${CMAKE_SOURCE_DIR})

# Wine prefixes of their own whose system dnsapi.dll is a test DLL, with
# Wine told to load that native DLL rather than its own: the scripted one
# (wine_dns.*), and one without DnsQueryConfig (wine_nodns.*).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(system_folder system32)
else()
  set(system_folder syswow64)
endif()
function(add_system_dnsapi_prefix fixture dll)
  set(env
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-${fixture}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=dnsapi=n,b\;mscoree,mshtml="
    "DISPLAY="
    "LUA_CPATH=${CMAKE_BINARY_DIR}/?.dll")
  add_test(NAME ${fixture}.start
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tools/wine_start.sh ${WINE_PROGRAM}
      ${dll} ${system_folder})
  add_test(NAME ${fixture}.stop COMMAND ${WINE_PROGRAM}server -k)
  set_tests_properties(${fixture}.start PROPERTIES FIXTURES_SETUP ${fixture})
  set_tests_properties(${fixture}.stop PROPERTIES FIXTURES_CLEANUP ${fixture})
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED ${fixture})
  set_tests_properties(${fixture}.start ${fixture}.stop ${ARGN} PROPERTIES
    ENVIRONMENT "${env}")
endfunction()
add_system_dnsapi_prefix(wine_dns $<TARGET_FILE:fake_dnsapi> ${wine_dns_tests})
add_system_dnsapi_prefix(wine_nodns $<TARGET_FILE:dnsapi_without_query> ${wine_nodns_tests})

set_tests_properties(${wine_tests} PROPERTIES
  ENVIRONMENT "${wine_env}"
  FIXTURES_REQUIRED wine
  SKIP_RETURN_CODE ${skip_code})
