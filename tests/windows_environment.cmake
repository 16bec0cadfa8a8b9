# The Windows tests' environment and builders: Wine (wine/wine.cmake), the
# pseudo-terminal driver, the test-only dnsapi.dlls and DNS programs, the
# Wine prefixes that are not a host's, what every script gets
# (script_environment), and the builders of a row of scripts.cmake on the
# Windows hosts.
#
# Included by tests/CMakeLists.txt, whose lua_dir, skip_code, ptyrun_source,
# ptyrun_timeout, wine_run_timeout, MODULE_VERSION_TEXT and HOST_LUA it
# uses, with lua_test(), host_environment() and script_environment_for() of
# tests/lua_test.cmake, in a tree whose Luas are built from Debian's
# sources by cmake/WindowsLua.cmake, whose MIME_VERSION it uses. The
# builders take windows_hosts, which windows_hosts.cmake makes.
include(wine/wine.cmake)  # WINE_LOADER, wine_test(), add_wine_prefix(), console_probe

set(windows_luas ${UTIL_WINDOWS_LUA_BUILT})  # the builders' name for the tree's Luas
# The other width's tree, whose luarocks.exe and module DLLs some tests
# try at run time, when that tree is built (the Makefile's trees name each
# other); empty: those checks are not run, and say so.
set(OTHER_WIDTH_TREE "" CACHE PATH "The build tree of the other Windows width, or empty")

# The pseudo-terminal driver is a host program, built with the host's compiler.
set(ptyrun ${CMAKE_CURRENT_BINARY_DIR}/ptyrun)
add_custom_command(OUTPUT ${ptyrun}
  COMMAND cc -O2 -Wall -Wextra -o ${ptyrun} ${ptyrun_source} -lutil
  DEPENDS ${ptyrun_source})
add_custom_target(host_ptyrun ALL DEPENDS ${ptyrun})
# Test-only dnsapi.dlls, each in a folder of its own: one whose DnsQueryConfig
# is scripted (windows/fake_dnsapi.cpp), and one without DnsQueryConfig.
# Then a control program that imports DNSAPI the ordinary way, and the DNS
# servers as GetAdaptersAddresses reports them, to compare with. They are
# linked so that they need no MinGW DLLs.
set(test_program_options -static -static-libgcc -static-libstdc++)
foreach(dll fake_dnsapi dnsapi_without_query)
  add_library(${dll} SHARED windows/${dll}.cpp)
  target_link_options(${dll} PRIVATE ${test_program_options} -Wl,--kill-at)
  set_target_properties(${dll} PROPERTIES PREFIX "" OUTPUT_NAME dnsapi
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${dll}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${dll})
endforeach()
add_executable(dns_control windows/dns_control.cpp)
target_link_libraries(dns_control PRIVATE dnsapi)
add_executable(dns_adapters windows/dns_adapters.cpp)
target_link_libraries(dns_adapters PRIVATE iphlpapi)
foreach(target fake_dnsapi dnsapi_without_query dns_control dns_adapters)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_link_options(${target} PRIVATE ${test_program_options})
endforeach()

add_wine_prefix(wine)
add_wine_prefix(wine_dns DLL $<TARGET_FILE:fake_dnsapi> OVERRIDE ${WINE_NATIVE_DNSAPI})
add_wine_prefix(wine_nodns DLL $<TARGET_FILE:dnsapi_without_query> OVERRIDE ${WINE_NATIVE_DNSAPI})
# Each prefix has a wineserver of its own, which serves its programs one
# request at a time: the tests are spread over several, so that they do not
# all queue at one. Each host has one (below), where the kit runs too; the
# kit runs without a console have theirs (kit/kit.cmake); and each LuaRocks
# test has one (luarocks.cmake).


# What every script needs, for ctest and for the test kit alike
# (script_environment_for(), tests/lua_test.cmake, reads it): the modules
# and the tests' Lua files, the versions they expect, the DNS control
# program and the planted DLL; and for ctest alone, the pseudo-terminal
# driver, the console probe (testing.child) and why a resolv.conf fixture
# cannot be bound in a namespace of the test's own.
set(script_environment
  "LUA_CPATH|<package>/?.dll|<modules>/?.dll"
  "LUA_PATH|tests/?.lua|${lua_dir}/?.lua"
  "MIME_VERSION=${MIME_VERSION}"
  "MODULE_VERSION=${MODULE_VERSION_TEXT}"
  "DNS_CONTROL|tools/dns_control.exe|$<TARGET_FILE:dns_control>|shipped"
  "PLANTED_DNSAPI|planted/dnsapi.dll|$<TARGET_FILE:fake_dnsapi>|shipped"
  "PTYRUN||${ptyrun}"
  "PTYRUN_TIMEOUT||${ptyrun_timeout}"
  "CONSOLE_PROBE||$<TARGET_FILE:console_probe>"
  "RESOLV_CONF_NEEDS_ROOT||Wine in a user namespace would start a wineserver of its own")

# wine.<host>.<name>: a row of scripts.cmake on each Windows host of the
# list HOSTS.
function(windows_lua_tests hosts name script child command environment)
  foreach(host ${hosts})
    facts(host_${host} interpreter=SHIPPED_INTERPRETER)
    if(child)
      set(run ${HOST_LUA} ${lua_dir}/${script}.lua "${WINE_LOADER} ${interpreter}")
    else()
      set(run ${WINE_LOADER} ${interpreter} ${lua_dir}/${script}.lua)
    endif()
    host_environment(host_${host} env)
    wine_test(wine.${host}.${name} wine_${host} ENVIRONMENT ${env} ${environment}
      COMMAND ${command} ${run} ${ARGN})
  endforeach()
endfunction()
function(add_windows_lua_test name script child command environment helpers)
  windows_lua_tests("${windows_hosts}" ${name} ${script} "${child}" "${command}"
    "${environment}" ${ARGN})
endfunction()

# The rows the test kit runs, and the files they need: each runs on every
# host, as any row does, and again in the whole kit's runs (add_test_kit(),
# kit/kit.cmake).
function(add_kit_lua_test name script child command environment helpers)
  windows_lua_tests("${windows_hosts}" ${name} ${script} "${child}" "${command}"
    "${environment}" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY kit_scripts ${script})
  set_property(GLOBAL APPEND PROPERTY kit_files lua/${script}.lua)
  list(TRANSFORM helpers PREPEND lua/)
  set_property(GLOBAL APPEND PROPERTY kit_files ${helpers})
endfunction()

