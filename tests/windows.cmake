# The Windows build's tests: the shipped DLLs' headers, and under Wine the
# Lua-level tests of scripts.cmake and the Windows test programs, on each
# Windows host (windows_hosts below). A CHILD script runs in the host's
# lua5.1 and starts the Windows interpreter as its child.
#
# Included by tests/CMakeLists.txt, whose lua_dir, skip_code, ptyrun_source
# and lua_test() it uses, in a tree whose Lua is built from Debian's sources
# by cmake/WindowsLua.cmake, whose targets (lua51, lua54, lua, lua54_exe) and
# lua5.4_root, MIME_VERSION and LUA5_1_DEBIAN_NOTE, LUA5_4_DEBIAN_NOTE it
# uses, with the zip targets of cmake/WindowsZip.cmake (zip, zip_lua5.4) and
# UTIL_WINDOWS_COMMIT (cmake/Commit.cmake).
include(${CMAKE_SOURCE_DIR}/cmake/WindowsLuaJIT.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/Wine.cmake)   # WINE_PROGRAM, wine_environment()

find_program(HOST_LUA lua5.1 REQUIRED)
# Debian's own python3, which has Debian's pefile.
find_program(DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The pseudo-terminal driver is a host program, built with the host's compiler.
set(ptyrun ${CMAKE_CURRENT_BINARY_DIR}/ptyrun)
add_custom_command(OUTPUT ${ptyrun}
  COMMAND cc -O2 -Wall -Wextra -o ${ptyrun} ${ptyrun_source} -lutil
  DEPENDS ${ptyrun_source})
add_custom_target(host_ptyrun ALL DEPENDS ${ptyrun})

# wine_test(NAME PREFIX [ENVIRONMENT VARIABLE=VALUE...] COMMAND ...): a test
# run in the Wine prefix of the fixture PREFIX (wine, wine_dns or
# wine_nodns, below), with that prefix's environment and then its own.
function(wine_test name prefix)
  cmake_parse_arguments(PARSE_ARGV 2 test "" "" "ENVIRONMENT;COMMAND")
  add_test(NAME ${name} COMMAND ${test_COMMAND})
  get_property(env GLOBAL PROPERTY ${prefix}_environment)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${env};${test_ENVIRONMENT}"
    FIXTURES_REQUIRED ${prefix}
    SKIP_RETURN_CODE ${skip_code})
endfunction()

# add_wine_prefix(PREFIX [DLL OVERRIDE]): the fixture PREFIX, a Wine prefix
# of its own with one wineserver for the run. With DLL, that test DLL is the
# prefix's system dnsapi.dll, and Wine is told to load it rather than its
# own (OVERRIDE).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(system_folder system32)
else()
  set(system_folder syswow64)
endif()
function(add_wine_prefix prefix)
  set(folder ${CMAKE_BINARY_DIR}/wineprefix)
  if(ARGN)
    list(GET ARGN 0 dll)
    list(GET ARGN 1 override)
    set(folder ${folder}-${prefix})
    set(install ${dll} ${system_folder})
  endif()
  wine_environment(env ${folder} ${override})
  set_property(GLOBAL PROPERTY ${prefix}_environment "${env}")
  add_test(NAME ${prefix}.start
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/helpers/wine_start.sh ${WINE_PROGRAM} ${install})
  add_test(NAME ${prefix}.stop COMMAND ${WINE_PROGRAM}server -k)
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
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${dll})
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
add_wine_prefix(wine_dns $<TARGET_FILE:fake_dnsapi> dnsapi=n,b)
add_wine_prefix(wine_nodns $<TARGET_FILE:dnsapi_without_query> dnsapi=n,b)

# The Windows hosts. Each has its interpreter, the folder of its Lua DLL
# and of its windows_tests.exe (the module in an embedded Lua of that DLL,
# on arranged screen buffers and against the scripted DNS client), and the
# folder that its LUA_CPATH names, with util/windows.dll and mime/core.dll
# built for its Lua.
set(windows_hosts lua luajit lua5.4)
set(lua_interpreter ${CMAKE_BINARY_DIR}/lua.exe)
set(lua_folder ${CMAKE_BINARY_DIR})
set(lua_modules ${CMAKE_BINARY_DIR})
set(luajit_interpreter ${LUAJIT_DIR}/luajit.exe)
set(luajit_folder ${LUAJIT_DIR})
set(luajit_modules ${CMAKE_BINARY_DIR})
set(lua5.4_interpreter ${CMAKE_BINARY_DIR}/lua5.4/lua.exe)
set(lua5.4_folder ${CMAKE_BINARY_DIR}/lua5.4)
set(lua5.4_modules ${CMAKE_BINARY_DIR}/lua5.4)

foreach(lua lua51 lua54)
  add_executable(windows_tests_${lua} windows/windows_tests.cpp)
  target_link_libraries(windows_tests_${lua} PRIVATE ${lua})
  target_include_directories(windows_tests_${lua} PRIVATE support)
  target_compile_options(windows_tests_${lua} PRIVATE -Wall -Wextra)
  target_link_options(windows_tests_${lua} PRIVATE ${test_program_options})
endforeach()
set_target_properties(windows_tests_lua51 PROPERTIES OUTPUT_NAME windows_tests
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set_target_properties(windows_tests_lua54 PROPERTIES OUTPUT_NAME windows_tests
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lua5.4)
# A copy beside LuaJIT's lua51.dll, which that copy then loads.
add_custom_command(OUTPUT ${LUAJIT_DIR}/windows_tests.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:windows_tests_lua51> ${LUAJIT_DIR}/
  DEPENDS windows_tests_lua51 luajit_windows
  VERBATIM)
add_custom_target(windows_tests_luajit ALL DEPENDS ${LUAJIT_DIR}/windows_tests.exe)

# What every script needs on a host, beyond the prefix's environment.
function(host_environment host out)
  set(${out}
    "LUA_CPATH=${${host}_modules}/?.dll"
    "LUA_PATH=${lua_dir}/?.lua"
    "MIME_VERSION=${MIME_VERSION}"
    "PTYRUN=${ptyrun}"
    "DNS_CONTROL=$<TARGET_FILE:dns_control>"
    "PLANTED_DNSAPI=$<TARGET_FILE:fake_dnsapi>"
    "RESOLV_CONF_NEEDS_ROOT=Wine in a user namespace would start a wineserver of its own"
    PARENT_SCOPE)
endfunction()

# wine.<host>.<name>: a row of scripts.cmake on each Windows host.
function(add_windows_lua_test name script child command environment helpers)
  foreach(host ${windows_hosts})
    set(interpreter ${${host}_interpreter})
    if(child)
      set(run ${HOST_LUA} ${lua_dir}/${script}.lua "${WINE_PROGRAM} ${interpreter}")
    else()
      set(run ${WINE_PROGRAM} ${interpreter} ${lua_dir}/${script}.lua)
    endif()
    host_environment(${host} env)
    wine_test(wine.${host}.${name} wine ENVIRONMENT ${env} ${environment}
      COMMAND ${command} ${run} ${ARGN})
  endforeach()
endfunction()

# The rows the test kit runs, and the files they need.
function(add_kit_lua_test name script child command environment helpers)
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
  set(tests ${${host}_folder}/windows_tests.exe)
  host_environment(${host} env)
  wine_test(wine.${host}.console_buffers wine ENVIRONMENT ${env}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/helpers/on_terminal.sh ${WINE_PROGRAM} ${tests} console)
  wine_test(wine_dns.${host}.scripted wine_dns ENVIRONMENT ${env}
    COMMAND ${WINE_PROGRAM} ${tests} dns)
  wine_test(wine_nodns.${host}.without_query wine_nodns ENVIRONMENT ${env}
    COMMAND ${WINE_PROGRAM} ${tests} dns_without_query)
endforeach()

# The shipped DLLs of each zip: imports, exports, flags, stripping, version
# resource.
foreach(zip zip zip_lua5.4)
  get_target_property(readme ${zip} README)
  get_target_property(lua_version ${zip} LUA_VERSION)
  get_target_property(files ${zip} ENTRIES)
  get_target_property(lua_dll ${zip} LUA_DLL)
  foreach(entry ${files})
    if(entry MATCHES "^(util|mime)/.*=(.*)$")
      set(options)
      if(CMAKE_MATCH_1 STREQUAL "util")
        set(options --module)
      endif()
      add_test(NAME dll.lua${lua_version}.${CMAKE_MATCH_1}
        COMMAND ${DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/checks/dll.py
          ${CMAKE_MATCH_2} ${readme} ${lua_dll} ${options})
      set_tests_properties(dll.lua${lua_version}.${CMAKE_MATCH_1} PROPERTIES
        ENVIRONMENT "PROJECT_VERSION=${PROJECT_VERSION};COMMIT=${UTIL_WINDOWS_COMMIT}")
    endif()
  endforeach()
endforeach()
get_target_property(zip_readme zip README)
add_test(NAME dll.check_catches_faults
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/dll_faults.sh ${CMAKE_OBJCOPY}
    ${DEBIAN_PYTHON} $<TARGET_FILE:util_windows> ${zip_readme})

# add_test_kit(TARGET ZIP HOST...): the test kit of the release zip made by
# the target ZIP, dist/<its folder>-tests.zip: that zip's folder as it
# ships, the HOSTs with their test programs, the kit's rows of scripts.cmake,
# and run-tests.cmd. What it runs, and how, is in kit/README.txt. Each host
# goes in a folder of the kit named by <host>_kit_folder, with its
# interpreter, its Lua DLL and windows_tests.exe, and <host>_kit_extra.
# wine.kit.<zip's Lua>.* run it from the zip, through Wine's cmd, in each of
# the ways checks/kit.sh lists.
get_property(kit_scripts GLOBAL PROPERTY kit_scripts)
get_property(kit_files GLOBAL PROPERTY kit_files)
list(REMOVE_DUPLICATES kit_files)
list(JOIN kit_scripts "\", \"" kit_script_list)
function(add_test_kit target zip)
  get_target_property(package_folder ${zip} PACKAGE_FOLDER)
  get_target_property(package_entries ${zip} ENTRIES)
  get_target_property(zip_file ${zip} ZIP_FILE)
  get_target_property(LUA_VERSION ${zip} LUA_VERSION)
  set(kit_folder ${package_folder}-tests)
  set(kit_zip ${CMAKE_BINARY_DIR}/dist/${kit_folder}.zip)
  set(out ${CMAKE_BINARY_DIR}/kit/lua${LUA_VERSION})
  set(entries)
  set(depends)
  set(host_list)
  set(KIT_HOST_NOTICES)
  set(KIT_EXTRA_LICENCES)
  set(test_programs)
  foreach(host ${ARGN})
    set(folder ${${host}_kit_folder})
    get_filename_component(exe ${${host}_interpreter} NAME)
    list(APPEND entries ${folder}/${exe}=${${host}_interpreter}
      ${folder}/${${host}_dll}=${${host}_folder}/${${host}_dll}
      ${folder}/windows_tests.exe=${${host}_folder}/windows_tests.exe
      ${${host}_kit_extra})
    list(APPEND depends ${${host}_depends})
    string(APPEND KIT_HOST_NOTICES "${${host}_notice}")
    string(APPEND KIT_EXTRA_LICENCES "${${host}_licence}")
    list(APPEND test_programs "${folder}\\windows_tests.exe")
    string(APPEND host_list "  { folder = \"${folder}\", exe = \"${exe}\", dll = \"${${host}_dll}\" },\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out}/kit.lua CONTENT "-- What the kit runs: the hosts, and the scripts on each host, in order.
return {
  hosts = {
${host_list}  },
  scripts = { \"${kit_script_list}\" },
}
")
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
      tools/dns_control.exe=$<TARGET_FILE:dns_control>
      tools/dns_adapters.exe=$<TARGET_FILE:dns_adapters>
      planted/dnsapi.dll=$<TARGET_FILE:fake_dnsapi>
      ${script_entries}
    DEPENDS ${zip} ${zip_file} ${depends} dns_control dns_adapters fake_dnsapi
      kit/run-tests.cmd.in kit/README.txt kit/THIRD-PARTY-NOTICES.txt ${sources}
      ${out}/kit.lua
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${kit_zip})
  add_dependencies(dist ${target})
  list(LENGTH ARGN hosts)
  foreach(scenario console file no_console no_temp missing_temp no_load no_override
      leftovers)
    wine_test(wine.kit.lua${LUA_VERSION}.${scenario} wine ENVIRONMENT "PTYRUN=${ptyrun}"
      COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/kit.sh ${WINE_PROGRAM} ${kit_zip}
        ${zip_file} ${hosts} ${scenario})
  endforeach()
  # Wine now and then fails to start a console program from a kit run
  # without a console while another such run goes on in the prefix (seen
  # three times in about fifteen runs): one at a time.
  set_tests_properties(wine.kit.lua${LUA_VERSION}.no_console PROPERTIES
    RESOURCE_LOCK wine_without_console)
endfunction()
# Each host in the kit: its folder, Lua DLL, build targets, and what its
# notice says (with the licence the release zip's notices do not hold).
set(lua_kit_folder lua)
set(lua_dll lua51.dll)
set(lua_depends lua lua51 windows_tests_lua51)
set(lua_notice "- lua\\lua.exe and lua\\lua51.dll are Lua 5.1.5, under Lua's MIT licence (2),
  built from

  ${LUA5_1_DEBIAN_NOTE}
")
set(luajit_kit_folder luajit)
set(luajit_dll lua51.dll)
set(luajit_depends luajit_windows windows_tests_luajit ${LUAJIT_DIR}/luajit.exe
  ${LUAJIT_DIR}/lua51.dll ${LUAJIT_DIR}/windows_tests.exe)
set(luajit_kit_extra luajit/COPYRIGHT.txt=${luajit_root}/COPYRIGHT)
set(luajit_notice "- luajit\\luajit.exe and luajit\\lua51.dll are LuaJIT, under LuaJIT's MIT
  licence, whose notice, with those of the code it includes from Lua and
  dlmalloc, is luajit\\COPYRIGHT.txt. They are built from

  ${LUAJIT_DEBIAN_NOTE}
")
set(lua5.4_kit_folder lua)
set(lua5.4_dll lua54.dll)
set(lua5.4_depends lua54_exe lua54 windows_tests_lua54)
# Lua 5.4's licence, as its lua.h states it.
file(READ ${lua5.4_root}/src/lua.h lua54_licence)
string(FIND "${lua54_licence}" "* Copyright (C) 1994" start REVERSE)
string(SUBSTRING "${lua54_licence}" ${start} -1 lua54_licence)
string(FIND "${lua54_licence}" "SOFTWARE." end REVERSE)
math(EXPR length "${end} + 7")
string(SUBSTRING "${lua54_licence}" 2 ${length} lua54_licence)
string(REGEX REPLACE "\n\\* ?" "\n" lua54_licence "${lua54_licence}")
set(lua5.4_notice "- lua\\lua.exe and lua\\lua54.dll are Lua 5.4, under Lua's MIT licence
  (5, below), built from

  ${LUA5_4_DEBIAN_NOTE}
")
set(lua5.4_licence "

(5) Lua 5.4
-----------

${lua54_licence}")
add_test_kit(kit_zip zip lua luajit)
add_test_kit(kit_zip_lua5.4 zip_lua5.4 lua5.4)

# A module built for the other Lua, with only the host's own Lua DLL to
# hand: a clear failure of require, not a crash.
wine_test(wine.wrong_lua wine
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/wrong_lua.sh .dll ${WINE_PROGRAM}
    "${lua_modules}|${lua5.4_interpreter}|Module not found."
    "${lua5.4_modules}|${lua_interpreter}|Module not found."
    "${lua5.4_modules}|${luajit_interpreter}|Module not found.")

# The rock's Windows build against each of this tree's Luas as a user's own
# Lua; and an MSVC-style compiler, which configuring refuses.
foreach(version 5.1 5.4)
  if(version STREQUAL 5.1)
    set(interpreter ${lua_interpreter})
  else()
    set(interpreter ${lua${version}_interpreter})
  endif()
  wine_test(wine.rock.lua${version} wine
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/rock_windows.sh ${CMAKE_SOURCE_DIR}
      ${CMAKE_TOOLCHAIN_FILE} ${lua${version}_root}/src ${interpreter} ${version} ${WINE_PROGRAM})
endforeach()
add_test(NAME configure.msvc_refused
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/msvc_refused.sh ${CMAKE_SOURCE_DIR})
