# The Windows build's tests: the shipped DLLs' headers, and under Wine the
# Lua-level tests of scripts.cmake and the Windows test programs, on each
# Windows host: every interpreter of every row of cmake/WindowsLuas.cmake.
# A CHILD script runs in the host's lua5.1 and starts the Windows
# interpreter as its child.
#
# Included by tests/CMakeLists.txt, whose lua_dir, skip_code, ptyrun_source,
# ptyrun_timeout and wine_run_timeout it uses, with lua_test(),
# host_environment() and script_environment_for() of tests/lua_test.cmake,
# in a tree whose Luas are built from Debian's sources by
# cmake/WindowsLua.cmake: it takes their targets lua<version> and the facts
# those carry, MIME_VERSION, the zip targets zip_lua<version> of
# cmake/WindowsZip.cmake and its DEBIAN_PYTHON, and UTIL_WINDOWS_COMMIT
# (cmake/Commit.cmake).
include(${CMAKE_SOURCE_DIR}/cmake/Wine.cmake)   # WINE_LOADER, wine_environment()

get_property(windows_luas GLOBAL PROPERTY WINDOWS_LUAS)

# The pseudo-terminal driver is a host program, built with the host's compiler.
set(ptyrun ${CMAKE_CURRENT_BINARY_DIR}/ptyrun)
add_custom_command(OUTPUT ${ptyrun}
  COMMAND cc -O2 -Wall -Wextra -o ${ptyrun} ${ptyrun_source} -lutil
  DEPENDS ${ptyrun_source})
add_custom_target(host_ptyrun ALL DEPENDS ${ptyrun})
# Its time limit is ptyrun_timeout (tests/CMakeLists.txt). checks/kit.sh
# runs the kit through it, and reads the kit's testing.lua with HOST_LUA.
set(kit_check_environment "PTYRUN=${ptyrun}" "PTYRUN_TIMEOUT=${ptyrun_timeout}"
  "HOST_LUA=${HOST_LUA}")

# wine_test(NAME PREFIX [ENVIRONMENT VARIABLE=VALUE...] COMMAND ...): a test
# run in the Wine prefix of the fixture PREFIX (wine, wine_dns, wine_nodns,
# wine_kit_no_console, wine_<host> and wine_rocks_<Lua>, below), with that
# prefix's environment, its name (UTIL_WINDOWS_TEST, for its RETRY lines)
# and then its own, through helpers/wine_run.sh, which minds the prefix's
# server. A WINEDLLOVERRIDES of its own comes after the prefix's, which it
# does not replace: where both name a DLL, Wine takes the last.
function(wine_test name prefix)
  cmake_parse_arguments(PARSE_ARGV 2 test "" "" "ENVIRONMENT;COMMAND")
  add_test(NAME ${name} COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/helpers/wine_run.sh ${WINE_LOADER}
    ${test_COMMAND})
  set(own_overrides)
  foreach(entry ${test_ENVIRONMENT})
    if(entry MATCHES "^WINEDLLOVERRIDES=(.*)$")
      list(APPEND own_overrides "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(FILTER test_ENVIRONMENT EXCLUDE REGEX "^WINEDLLOVERRIDES=")
  get_property(folder GLOBAL PROPERTY ${prefix}_folder)
  get_property(prefix_override GLOBAL PROPERTY ${prefix}_override)
  wine_environment(env ${folder} ${prefix_override} ${own_overrides})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${env};UTIL_WINDOWS_TEST=${name};WINE_RUN_TIMEOUT=${wine_run_timeout};${test_ENVIRONMENT}"
    FIXTURES_REQUIRED ${prefix}
    SKIP_RETURN_CODE ${skip_code})
endfunction()

# add_wine_prefix(PREFIX [DLL FILE] [OVERRIDE ENTRY]): the fixture PREFIX, a
# Wine prefix of its own with one wineserver for the run, cloned afresh from
# the template prefix WINE_TEMPLATE by helpers/wine_start.sh. With DLL, that
# test DLL is the prefix's system dnsapi.dll. OVERRIDE tells Wine to load a
# native dnsapi.dll rather than its own, as Windows does. PREFIX.stop ends
# its server (helpers/wine_stop.sh).
set(WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wineprefix-template CACHE PATH
  "The Wine prefix that every test prefix is cloned from, made once; trees may share it")
function(add_wine_prefix prefix)
  set(folder ${CMAKE_BINARY_DIR}/wineprefix)
  if(NOT prefix STREQUAL "wine")
    set(folder ${folder}-${prefix})
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 prefix "" "DLL;OVERRIDE" "")
  set(install)
  if(prefix_DLL)
    set(install ${prefix_DLL} ${WINE_SYSTEM_FOLDER})
  endif()
  wine_environment(env ${folder} ${prefix_OVERRIDE})
  set_property(GLOBAL PROPERTY ${prefix}_folder ${folder})
  set_property(GLOBAL PROPERTY ${prefix}_override "${prefix_OVERRIDE}")
  set_property(GLOBAL APPEND PROPERTY wine_prefix_folders ${folder})
  set_property(GLOBAL APPEND PROPERTY wine_prefixes ${prefix})
  add_test(NAME ${prefix}.start
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/helpers/wine_start.sh ${WINE_LOADER}
      ${WINE_TEMPLATE} ${install})
  add_test(NAME ${prefix}.stop COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/helpers/wine_stop.sh)
  set_tests_properties(${prefix}.start PROPERTIES ENVIRONMENT "${env}" FIXTURES_SETUP ${prefix})
  set_tests_properties(${prefix}.stop PROPERTIES ENVIRONMENT "${env}" FIXTURES_CLEANUP ${prefix})
endfunction()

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
add_executable(console_probe windows/console_probe.cpp)
foreach(target fake_dnsapi dnsapi_without_query dns_control dns_adapters console_probe)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_link_options(${target} PRIVATE ${test_program_options})
endforeach()

add_wine_prefix(wine)
add_wine_prefix(wine_dns DLL $<TARGET_FILE:fake_dnsapi> OVERRIDE ${WINE_NATIVE_DNSAPI})
add_wine_prefix(wine_nodns DLL $<TARGET_FILE:dnsapi_without_query> OVERRIDE ${WINE_NATIVE_DNSAPI})
# Each prefix has a wineserver of its own, which serves its programs one
# request at a time: the tests are spread over several, so that they do not
# all queue at one. Each host has one (below), where the kit runs too; the
# kit runs without a console have theirs; and each LuaRocks test has one
# (luarocks.cmake).
add_wine_prefix(wine_kit_no_console OVERRIDE ${WINE_NATIVE_DNSAPI})


# kit_unpacked(VERSION OUT): the folder of the row's test kit as it unpacks,
# which add_test_kit() unpacks from the kit's zip once it is made: the
# scripts' tests run its files, as shipped.
function(kit_unpacked version out)
  facts(zip_lua${version} package_folder=PACKAGE_FOLDER)
  set(${out} ${CMAKE_BINARY_DIR}/kit/lua${version}/unpacked/${package_folder}-tests PARENT_SCOPE)
endfunction()

# The Lua licence of a row, as its lua.h states it, for the kit's notices.
function(lua_licence lua out)
  facts(${lua} sources=LUA_SOURCES)
  file(READ ${sources}/lua.h text)
  string(FIND "${text}" "* Copyright (C) 1994" start REVERSE)
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "SOFTWARE." end REVERSE)
  math(EXPR length "${end} + 7")
  string(SUBSTRING "${text}" 2 ${length} text)
  string(REGEX REPLACE "\n\\* ?" "\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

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

# wrap_lines(TEXT OUT [FIRST REST]): TEXT in lines of at most 76 characters
# for the kit's README, the first behind FIRST and the rest behind REST: by
# default an item of its lists, ending in ";", behind "- " and two spaces.
function(wrap_lines text out)
  set(first "-")
  set(rest " ")
  set(end ";")
  if(ARGC GREATER 2)
    set(first "${ARGV2}")
    set(rest "${ARGV3}")
    set(end "")
  endif()
  string(REGEX MATCHALL "[^ \n]+" words "${text}")
  set(result "${first}")
  set(line "${first}")
  foreach(word ${words})
    set(space " ")
    if(line STREQUAL "")
      set(space "")
    endif()
    string(LENGTH "${line}${space}${word}" length)
    if(length GREATER 76)
      string(APPEND result "\n${rest}")
      set(line "${rest}")
      set(space " ")
      if(rest STREQUAL "")
        set(space "")
      endif()
    endif()
    string(APPEND result "${space}${word}")
    string(APPEND line "${space}${word}")
  endforeach()
  set(${out} "${result}${end}" PARENT_SCOPE)
endfunction()

# add_test_kit(VERSION): the test kit of the release zip of that row,
# dist/<its folder>-tests.zip: that zip's folder as it ships, the row's
# hosts with their test programs, the kit's rows of scripts.cmake, and
# run-tests.cmd. What it runs, and how, is in kit/README.txt. Each host
# goes in its KIT_FOLDER, with its interpreter, its Lua DLL,
# windows_tests.exe and KIT_EXTRA. wine.kit.lua<version>.console runs it
# from the zip, through Wine's cmd, as checks/kit.sh does, and
# wine.<host>.<script> runs each script of it on each host; the kit of the
# first row runs every other way that kit.sh lists too, which test the
# driver that every kit shares.
get_property(kit_scripts GLOBAL PROPERTY kit_scripts)
get_property(kit_files GLOBAL PROPERTY kit_files)
get_property(kit_checks GLOBAL PROPERTY kit_checks)
list(REMOVE_DUPLICATES kit_files)
list(JOIN kit_scripts "\", \"" kit_script_list)
set(KIT_SCRIPT_CHECKS)
foreach(checks ${kit_checks})
  wrap_lines("${checks}" lines)
  string(APPEND KIT_SCRIPT_CHECKS "${lines}\n")
endforeach()
set(kit_scenarios console file no_console no_temp missing_temp no_load no_override no_mime
  leftovers)

# The kit's plan, known when it is built, so that every report ends with its
# whole count, however early a run stops. kit_host_plan(HOST OUT_ENTRY
# OUT_TOTAL): HOST's entries of kit.lua (plan, the count of each group it
# runs, and not_run, the scripts that its build says it has nothing to
# check with, each with the reason, from its NO_<SCRIPT>), and the sum.
# Each script's count is what it gives t.plan on that host (kit/plan.lua,
# run by Debian's lua5.1, HOST_LUA), and the console rows' is
# windows_tests.cpp's.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/windows/windows_tests.cpp console_plan
  REGEX "kConsoleChecks = ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/windows_tests.cpp)
if(NOT console_plan MATCHES "kIntegersOnly \\? ([0-9]+) : ([0-9]+)")
  message(FATAL_ERROR "tests/windows/windows_tests.cpp: no line "
    "\"constexpr int kConsoleChecks = kIntegersOnly ? <count> : <count>;\"")
endif()
set(console_plan_integers ${CMAKE_MATCH_1})
set(console_plan_fractions ${CMAKE_MATCH_2})
function(kit_host_plan host out_entry out_total)
  facts(host_${host} version=LUA_VERSION interpreter=INTERPRETER host_env=ENVIRONMENT)
  set(kind)
  if(interpreter MATCHES "luajit")
    set(kind jit)
  endif()
  set(console ${console_plan_fractions})
  if(version VERSION_GREATER_EQUAL 5.3)
    set(console ${console_plan_integers})
  endif()
  set(plan "require = 1, console = ${console}, dns = 1")
  math(EXPR total "2 + ${console}")
  set(not_run)
  foreach(script ${kit_scripts})
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/lua/${script}.lua)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    execute_process(COMMAND ${HOST_LUA} ${CMAKE_CURRENT_SOURCE_DIR}/kit/plan.lua ${file}
        "Lua ${version}" ${kind}
      OUTPUT_VARIABLE count ERROR_VARIABLE why RESULT_VARIABLE failed)
    if(failed OR NOT count MATCHES "^[0-9]+$")
      message(FATAL_ERROR "The kit's plan for ${host}: ${why}")
    endif()
    string(APPEND plan ", ${script} = ${count}")
    math(EXPR total "${total} + ${count}")
    string(TOUPPER "NO_${script}=" variable)
    foreach(entry ${host_env})
      if(entry MATCHES "^${variable}(.*)$")
        string(APPEND not_run " ${script} = \"${CMAKE_MATCH_1}\",")
      endif()
    endforeach()
  endforeach()
  set(${out_entry} "plan = { ${plan} }, not_run = {${not_run} }" PARENT_SCOPE)
  set(${out_total} ${total} PARENT_SCOPE)
endfunction()
function(add_test_kit version)
  set(zip zip_lua${version})
  facts(${zip} package_folder=PACKAGE_FOLDER package_entries=ENTRIES zip_file=ZIP_FILE
    LUA_VERSION=LUA_VERSION LUA_DLL=LUA_DLL)
  facts(lua${version} hosts=LUA_HOSTS)
  script_environment_for(kit:${package_folder} KIT_ENVIRONMENT)
  set(kit_folder ${package_folder}-tests)
  set(kit_zip ${CMAKE_BINARY_DIR}/dist/${kit_folder}.zip)
  set(out ${CMAKE_BINARY_DIR}/kit/lua${LUA_VERSION})
  set(entries)
  set(depends)
  set(host_list)
  set(KIT_HOST_NOTICES)
  set(readme_hosts)
  set(KIT_EXTRA_LICENCES)
  set(test_programs)
  set(kit_total 0)
  foreach(host ${hosts})
    facts(host_${host} INTERPRETER=INTERPRETER FOLDER=FOLDER KIT_FOLDER=KIT_FOLDER DEPENDS=DEPENDS
      KIT_EXTRA=KIT_EXTRA NOTICE=NOTICE LICENCE=LICENCE host_dll=LUA_DLL readme=KIT_README)
    list(APPEND readme_hosts "${readme}")
    get_filename_component(exe ${INTERPRETER} NAME)
    list(APPEND entries ${KIT_FOLDER}/${exe}=${INTERPRETER}
      ${KIT_FOLDER}/${host_dll}=${FOLDER}/${host_dll}
      ${KIT_FOLDER}/windows_tests.exe=${FOLDER}/windows_tests.exe
      ${KIT_EXTRA})
    list(APPEND depends ${DEPENDS})
    string(APPEND KIT_HOST_NOTICES "${NOTICE}")
    string(APPEND KIT_EXTRA_LICENCES "${LICENCE}")
    list(APPEND test_programs "${KIT_FOLDER}\\windows_tests.exe")
    kit_host_plan(${host} host_plan host_total)
    math(EXPR kit_total "${kit_total} + ${host_total}")
    string(APPEND host_list "  { folder = \"${KIT_FOLDER}\", exe = \"${exe}\", dll = \"${host_dll}\",
    ${host_plan} },\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out}/kit.lua CONTENT "-- What the kit runs: the hosts, and the scripts on each host, in order;
-- each host's plan, the count of checks of each of its groups; and the total.
return {
  hosts = {
${host_list}  },
  scripts = { \"${kit_script_list}\" },
  total = ${kit_total},
}
")
  # The README's hosts, "A," "A, and B," or "A, B, and C,", and how many.
  list(LENGTH hosts host_count)
  list(POP_BACK readme_hosts last_host)
  list(JOIN readme_hosts ", " host_text)
  if(readme_hosts)
    string(APPEND host_text ", and ")
  endif()
  wrap_lines("${host_text}${last_host}," KIT_HOSTS "" "")
  set(KIT_ON_HOSTS "")
  if(host_count EQUAL 2)
    set(KIT_ON_HOSTS ", with both hosts")
  elseif(host_count GREATER 2)
    set(KIT_ON_HOSTS ", with all ${host_count} hosts")
  endif()
  list(JOIN test_programs ", " KIT_TEST_PROGRAMS)
  configure_file(kit/run-tests.cmd.in ${out}/run-tests.cmd @ONLY)
  configure_readme(${CMAKE_CURRENT_SOURCE_DIR}/kit/README.txt ${out}/README.txt)
  configure_file(kit/THIRD-PARTY-NOTICES.txt ${out}/THIRD-PARTY-NOTICES.txt @ONLY)
  list(TRANSFORM package_entries PREPEND ${package_folder}/)
  set(sources kit/run.lua lua/testing.lua ${kit_files})
  set(script_entries tests/kit.lua=${out}/kit.lua)
  foreach(file ${sources})
    get_filename_component(name ${file} NAME)
    list(APPEND script_entries tests/${name}=${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_custom_command(OUTPUT ${kit_zip}
    COMMAND ${DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_zip.py ${kit_zip}
      ${kit_folder} ${CMAKE_SOURCE_DIR}
      run-tests.cmd=${out}/run-tests.cmd
      README.txt=${out}/README.txt
      THIRD-PARTY-NOTICES.txt=${out}/THIRD-PARTY-NOTICES.txt
      ${package_entries} ${entries}
      tools/dns_adapters.exe=$<TARGET_FILE:dns_adapters>
      ${KIT_ENVIRONMENT_FILES}
      ${script_entries}
    DEPENDS ${zip} ${zip_file} ${depends} dns_control dns_adapters fake_dnsapi
      kit/run-tests.cmd.in kit/README.txt kit/THIRD-PARTY-NOTICES.txt ${sources}
      ${out}/kit.lua
    VERBATIM)
  add_custom_target(kit_zip_lua${version} ALL DEPENDS ${kit_zip})
  add_dependencies(dist kit_zip_lua${version})
  dist_output(${kit_zip})
  set(scenarios console)
  if(version STREQUAL first_lua)
    set(scenarios ${kit_scenarios})
  endif()
  # The kit unpacked, whose files the scripts' tests run (kit_unpacked()).
  kit_unpacked(${version} unpacked)
  get_filename_component(unpack_folder ${unpacked} DIRECTORY)
  add_custom_command(OUTPUT ${unpack_folder}/.unpacked
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${unpack_folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${unpack_folder}
    COMMAND ${CMAKE_COMMAND} -E chdir ${unpack_folder} ${CMAKE_COMMAND} -E tar xf ${kit_zip}
    COMMAND ${CMAKE_COMMAND} -E touch ${unpack_folder}/.unpacked
    DEPENDS ${kit_zip}
    VERBATIM)
  add_custom_target(kit_unpacked_lua${version} ALL DEPENDS ${unpack_folder}/.unpacked)
  # The runs of a whole kit go to the hosts' prefixes in turn: in one prefix
  # for them all, its server was busy all the time while they ran, and they
  # waited on it. Wine now and then fails to start a console program from a
  # kit run without a console while another kit run goes on in the prefix
  # (seen three times in about fifteen runs, and once as a hang of both):
  # that run has a prefix of its own.
  list(LENGTH windows_hosts prefix_count)
  foreach(scenario ${scenarios})
    if(scenario STREQUAL "no_console")
      set(prefix wine_kit_no_console)
    else()
      get_property(turn GLOBAL PROPERTY kit_prefix_turn)
      math(EXPR turn "(0${turn} + 1) % ${prefix_count}")
      set_property(GLOBAL PROPERTY kit_prefix_turn ${turn})
      list(GET windows_hosts ${turn} host)
      set(prefix wine_${host})
    endif()
    wine_test(wine.kit.lua${version}.${scenario} ${prefix} ENVIRONMENT ${kit_check_environment}
      COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/kit.sh ${WINE_LOADER} ${kit_zip}
        ${zip_file} ${host_count} ${scenario})
  endforeach()
endfunction()
foreach(version ${windows_luas})
  add_test_kit(${version})
endforeach()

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
