# The Windows build's tests: the shipped DLLs' headers, and under Wine the
# Lua-level tests of scripts.cmake and the Windows test programs, on each
# Windows host: every interpreter of every row of cmake/WindowsLuas.cmake,
# with the files its kit ships. A CHILD script runs in Debian's lua5.1 and
# starts the Windows interpreter as its child; and the checks across Luas.
# Wine's part is wine/wine.cmake's, and the kit's build, plan and runs are
# kit/kit.cmake's.
#
# Included by tests/CMakeLists.txt, whose lua_dir, skip_code, ptyrun_source,
# ptyrun_timeout, wine_run_timeout and HOST_LUA it uses, with lua_test(),
# host_environment() and script_environment_for() of tests/lua_test.cmake,
# in a tree whose Luas are built from Debian's sources by
# cmake/WindowsLua.cmake: it takes their targets lua<version> and the facts
# those carry, MIME_VERSION, the zip targets zip_lua<version> of
# cmake/WindowsZip.cmake and its DEBIAN_PYTHON, and UTIL_WINDOWS_COMMIT
# (cmake/Commit.cmake).
include(wine/wine.cmake)  # WINE_LOADER, wine_test(), add_wine_prefix(), console_probe

get_property(windows_luas GLOBAL PROPERTY WINDOWS_LUAS)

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

include(kit/kit.cmake)  # kit_unpacked(), lua_licence(), add_test_kits()

# host_program_copy(HOST FOLDER PROGRAM DEPENDS...): the target host_HOST,
# which puts a copy of the test program PROGRAM into the host's FOLDER, where
# it loads the host's Lua DLL rather than the row's.
function(host_program_copy host folder program)
  add_custom_command(OUTPUT ${folder}/windows_tests.exe
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${folder}/
    DEPENDS ${program} ${ARGN}
    VERBATIM)
  add_custom_target(host_${host} ALL DEPENDS ${folder}/windows_tests.exe)
endfunction()

# The Windows hosts: each interpreter of each row, as a target host_<name>
# whose properties are its facts: INTERPRETER; FOLDER, the folder of its Lua
# DLL and of its windows_tests.exe (the module in an embedded Lua of that
# DLL, on arranged screen buffers and against the scripted DNS client);
# MODULES, the folder that its LUA_CPATH names, with util/windows.dll and
# mime/core.dll built for its Lua; LUA_VERSION; LUA_DLL; ENVIRONMENT, what
# its scripts get beyond every host's (host_environment()); and for the
# test kit KIT_FOLDER, DEPENDS, KIT_EXTRA (more NAME=FILE entries), NOTICE
# and LICENCE (what the kit's notices say of it). windows_hosts lists them, and
# each row's Lua target those of its kit as LUA_HOSTS: a host with no
# KIT_FOLDER is never shipped.
set(windows_hosts)
foreach(version ${windows_luas})
  set(lua lua${version})
  facts(${lua} folder=LUA_FOLDER lua_dll=LUA_DLL exe=LUA_EXE interpreters=LUA_INTERPRETERS
    other_runtimes=LUA_WINDOWS_HOSTS release=LUA_RELEASE)
  facts(zip_lua${version} package_folder=PACKAGE_FOLDER)
  kit_unpacked(${version} kit_root)
  add_executable(windows_tests_lua${version} windows/windows_tests.cpp)
  target_link_libraries(windows_tests_lua${version} PRIVATE ${lua})
  target_include_directories(windows_tests_lua${version} PRIVATE support)
  target_compile_options(windows_tests_lua${version} PRIVATE -Wall -Wextra)
  target_link_options(windows_tests_lua${version} PRIVATE ${test_program_options})
  set_target_properties(windows_tests_lua${version} PROPERTIES OUTPUT_NAME windows_tests
    RUNTIME_OUTPUT_DIRECTORY ${folder})
  # A C module of msvcrt's, as its hosts' console tests load it
  # (console_terminal_wine.lua): MSVCRT_WRITER in their environment.
  add_lua_c_module(msvcrt_writer_lua${version} msvcrt_writer
    ${CMAKE_BINARY_DIR}/msvcrt-writer/lua${version} ${lua} windows/msvcrt_writer.c)
  target_compile_options(msvcrt_writer_lua${version} PRIVATE -Wall -Wextra)
  set(row_hosts)
  foreach(interpreter ${interpreters} ${other_runtimes})
    host_name(${version} ${interpreter} host)
    set(host_env)  # the host's own environment for its scripts, if any
    if(interpreter STREQUAL "lua")
      if(LUA_NO_HOST_FIXES_${version})
        set(host_env "NO_HOST_FIXES=${LUA_NO_HOST_FIXES_${version}}")
      endif()
      facts(${lua} source_note=SOURCE_NOTE)
      lua_licence(${lua} licence)
      add_custom_target(host_${host})
      set_target_properties(host_${host} PROPERTIES INTERPRETER ${folder}/lua.exe
        FOLDER ${folder} KIT_FOLDER lua DEPENDS "${exe};${lua};windows_tests_lua${version}"
        KIT_EXTRA "" KIT_README "Lua ${version}'s lua.exe with its ${lua_dll}"
        NOTICE "- lua\\lua.exe and lua\\${lua_dll} are Lua ${release}, under Lua's MIT
  licence (5, below), built from

  ${source_note}
"
        LICENCE "

(5) Lua ${version}
-----------

${licence}")
    elseif(interpreter STREQUAL "luajit" AND version VERSION_EQUAL 5.1)
      # LuaJIT, with its own lua51.dll, and a copy of windows_tests.exe
      # beside it, which that copy then loads.
      include(${CMAKE_SOURCE_DIR}/cmake/WindowsLuaJIT.cmake)
      host_program_copy(luajit ${LUAJIT_DIR} windows_tests_lua${version} luajit_windows)
      set_target_properties(host_luajit PROPERTIES INTERPRETER ${LUAJIT_DIR}/luajit.exe
        FOLDER ${LUAJIT_DIR} KIT_FOLDER luajit
        DEPENDS "host_luajit;luajit_windows;${LUAJIT_DIR}/luajit.exe;${LUAJIT_DIR}/lua51.dll;${LUAJIT_DIR}/windows_tests.exe"
        KIT_EXTRA luajit/COPYRIGHT.txt=${luajit_root}/COPYRIGHT
        KIT_README "LuaJIT's luajit.exe with its own lua51.dll"
        NOTICE "- luajit\\luajit.exe and luajit\\lua51.dll are LuaJIT, under LuaJIT's MIT
  licence, whose notice, with those of the code it includes from Lua and
  dlmalloc, is luajit\\COPYRIGHT.txt. They are built from

  ${LUAJIT_DEBIAN_NOTE}
"
        LICENCE "")
    elseif(interpreter STREQUAL "ucrt")
      # The row's Lua on the Universal CRT (cmake/WindowsLua.cmake), with a
      # copy of windows_tests.exe beside it, which that copy then loads.
      set(ucrt_folder ${folder}-ucrt)
      host_program_copy(${host} ${ucrt_folder} windows_tests_lua${version} ${lua}_ucrt
        ${lua}_ucrt_exe)
      set_target_properties(host_${host} PROPERTIES INTERPRETER ${ucrt_folder}/lua.exe
        FOLDER ${ucrt_folder} KIT_FOLDER lua-ucrt
        DEPENDS "host_${host};${lua}_ucrt;${lua}_ucrt_exe;${ucrt_folder}/windows_tests.exe"
        KIT_EXTRA "" KIT_README "in the folder lua-ucrt the same Lua built against the \
Universal CRT, as Visual C++ 2015 and later build Lua"
        NOTICE "- lua-ucrt\\lua.exe and lua-ucrt\\${lua_dll} are the same Lua ${release}, under
  the same licence, built the same way but against the Universal CRT
  (ucrtbase.dll), as Visual C++ 2015 and later and MSYS2's UCRT64 build Lua
"
        LICENCE "")
      add_test(NAME dll.${host}.c_runtime
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/c_runtime.sh ${CMAKE_OBJDUMP}
          ${ucrt_folder}/lua.exe ${ucrt_folder}/${lua_dll})
    elseif(interpreter STREQUAL "vc8")
      # The Visual C++ 2005 Lua 5.1 of the LuaRocks tarball, on msvcr80.dll,
      # with lua51.dll, its proxy for the modules that import that name:
      # 32-bit only, and never shipped, so the kit leaves it out (no
      # KIT_FOLDER) and its scripts run on it directly.
      if(NOT BITS EQUAL 32)
        continue()
      endif()
      luarocks_tarball(luarocks_3_13 "The Visual C++ 2005 Lua 5.1 host")
      if(NOT luarocks_3_13)
        continue()
      endif()
      set(vc8_folder ${CMAKE_BINARY_DIR}/lua${version}-vc8)
      set(vc8_files lua5.1.exe lua5.1.dll lua51.dll msvcr80.dll Microsoft.VC80.CRT.manifest
        lua5.1.dll.manifest lua51.dll.manifest)
      set(copies)
      foreach(file ${vc8_files})
        list(APPEND copies ${vc8_folder}/${file})
      endforeach()
      add_custom_command(OUTPUT ${copies}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${vc8_folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${vc8_files} ${vc8_folder}/
        WORKING_DIRECTORY ${luarocks_3_13}/win32/lua5.1/bin
        VERBATIM)
      host_program_copy(${host} ${vc8_folder} windows_tests_lua${version} ${copies})
      set_target_properties(host_${host} PROPERTIES INTERPRETER ${vc8_folder}/lua5.1.exe
        FOLDER ${vc8_folder} KIT_FOLDER "" DEPENDS "" KIT_EXTRA "" NOTICE "" LICENCE "")
      set(host_env
        "NO_HOST_FIXES=this is Visual C++ 2005's Lua 5.1.5 of the LuaRocks tarball, not Debian's build")
    else()
      message(FATAL_ERROR "cmake/WindowsLuas.cmake: Lua ${version} has an interpreter "
        "\"${interpreter}\" that no Windows host is made for (lua; luajit for 5.1)")
    endif()
    # Its scripts run what the kit ships: the interpreter of the unpacked
    # kit (the host's own where the kit has none) and its package folder.
    facts(host_${host} kit_folder=KIT_FOLDER interpreter=INTERPRETER)
    set(shipped_interpreter ${interpreter})
    if(kit_folder)
      get_filename_component(exe ${interpreter} NAME)
      set(shipped_interpreter ${kit_root}/${kit_folder}/${exe})
      list(APPEND row_hosts ${host})
    endif()
    list(APPEND host_env "MSVCRT_WRITER=$<TARGET_FILE:msvcrt_writer_lua${version}>")
    set_target_properties(host_${host} PROPERTIES MODULES ${kit_root}/${package_folder}
      KIT_ROOT ${kit_root} SHIPPED_INTERPRETER ${shipped_interpreter} LUA_VERSION ${version}
      LUA_DLL ${lua_dll} ENVIRONMENT "${host_env}")
    list(APPEND windows_hosts ${host})
    add_wine_prefix(wine_${host} OVERRIDE ${WINE_NATIVE_DNSAPI})
  endforeach()
  set_target_properties(${lua} PROPERTIES LUA_HOSTS "${row_hosts}")
endforeach()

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
# host, as any row does, and again in the whole kit's runs (add_test_kit,
# below).
function(add_kit_lua_test name script child command environment helpers)
  windows_lua_tests("${windows_hosts}" ${name} ${script} "${child}" "${command}"
    "${environment}" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY kit_scripts ${script})
  set_property(GLOBAL APPEND PROPERTY kit_files lua/${script}.lua)
  list(TRANSFORM helpers PREPEND lua/)
  set_property(GLOBAL APPEND PROPERTY kit_files ${helpers})
endfunction()

include(scripts.cmake)

# The test programs on each host: the console on screen buffers of a
# terminal's console; the scripted DNS client, and one without
# DnsQueryConfig, as the system's.
foreach(host ${windows_hosts})
  facts(host_${host} folder=FOLDER)
  set(tests ${folder}/windows_tests.exe)
  host_environment(host_${host} env)
  wine_test(wine.${host}.console_buffers wine_${host} ENVIRONMENT ${env}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/helpers/on_terminal.sh ${WINE_LOADER} ${tests} console)
  wine_test(wine_dns.${host}.scripted wine_dns ENVIRONMENT ${env}
    COMMAND ${WINE_LOADER} ${tests} dns)
  wine_test(wine_nodns.${host}.without_query wine_nodns ENVIRONMENT ${env}
    COMMAND ${WINE_LOADER} ${tests} dns_without_query)
endforeach()

# The shipped DLLs of each zip: imports, exports, flags, stripping, version
# resource.
foreach(version ${windows_luas})
  set(zip zip_lua${version})
  facts(${zip} readme=README files=ENTRIES lua_dll=LUA_DLL)
  foreach(entry ${files})
    if(entry MATCHES "^(util|mime)/.*=(.*)$")
      set(options)
      if(CMAKE_MATCH_1 STREQUAL "util")
        set(options --module)
      endif()
      add_test(NAME dll.lua${version}.${CMAKE_MATCH_1}
        COMMAND ${DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/checks/dll.py
          ${CMAKE_MATCH_2} ${readme} ${lua_dll} ${options})
      set_tests_properties(dll.lua${version}.${CMAKE_MATCH_1} PROPERTIES
        ENVIRONMENT "PROJECT_VERSION=${PROJECT_VERSION};COMMIT=${UTIL_WINDOWS_COMMIT}")
    endif()
  endforeach()
endforeach()
facts(${WINDOWS_DEFAULT_LUA} first_lua=LUA_VERSION)
facts(zip_lua${first_lua} zip_readme=README)
add_test(NAME dll.check_catches_faults
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/dll_faults.sh ${CMAKE_OBJCOPY}
    ${DEBIAN_PYTHON} $<TARGET_FILE:util_windows> ${zip_readme})

add_test_kits()

# Each zip's module in each host of another Lua, with only the host's own
# Lua DLL to hand: a clear failure of require, not a crash.
set(wrong_lua_cases)
foreach(version ${windows_luas})
  facts(lua${version} modules=LUA_FOLDER)
  foreach(host ${windows_hosts})
    facts(host_${host} host_version=LUA_VERSION interpreter=INTERPRETER)
    if(NOT host_version STREQUAL version)
      list(APPEND wrong_lua_cases "${modules}|${interpreter}|Module not found.")
    endif()
  endforeach()
endforeach()
wine_test(wine.wrong_lua wine
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/wrong_lua.sh .dll ${WINE_LOADER}
    ${wrong_lua_cases})

# The rock's Windows build against each row's Lua as a user's own Lua; and
# an MSVC-style compiler, which configuring refuses.
foreach(version ${windows_luas})
  facts(lua${version} sources=LUA_SOURCES folder=LUA_FOLDER)
  wine_test(wine.rock.lua${version} wine ENVIRONMENT HOST_LUA=${HOST_LUA}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/rock_windows.sh ${CMAKE_SOURCE_DIR}
      ${CMAKE_TOOLCHAIN_FILE} ${sources} ${folder}/lua.exe ${version} ${WINE_LOADER})
endforeach()
include(luarocks.cmake)

# Each module rock carries the release rockspec, pinned to its own Lua.
set(module_rocks)
foreach(version ${windows_luas})
  facts(rocks_lua${version} rocks=ROCKS)
  list(GET rocks 0 module_rock)
  list(APPEND module_rocks ${module_rock})
endforeach()
add_test(NAME rockspec.release
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/release_rockspec.sh ${CMAKE_SOURCE_DIR}
    ${PROJECT_VERSION} ${UTIL_WINDOWS_LUA_VERSIONS} ${module_rocks})

# What a change in one prefix does to the others: nothing.
get_property(prefix_folders GLOBAL PROPERTY wine_prefix_folders)
get_property(prefixes GLOBAL PROPERTY wine_prefixes)
wine_test(wine.prefixes_apart wine_dns
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/prefixes_apart.sh ${WINE_LOADER}
    ${WINE_TEMPLATE} ${WINE_SYSTEM_FOLDER} ${prefix_folders})
set_tests_properties(wine.prefixes_apart PROPERTIES FIXTURES_REQUIRED "${prefixes}")

add_test(NAME configure.msvc_refused
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/msvc_refused.sh ${CMAKE_SOURCE_DIR})
