# Wine's part of the Windows tests, and of `make bench`: the Wine programs,
# the test prefixes and their servers, the one seam for Wine's faults
# (wine_run.sh, which every Windows test passes through) and the console
# probe. One Wine prefix for each purpose, inside the build tree. Included
# by tests/windows_environment.cmake and by bench/CMakeLists.txt.
#
# They run in Wine's loader of this arch (WINE_LOADER_NAME), with the
# wineserver beside it (WINE_SERVER; the tests' scripts find it in
# WINESERVER, the variable Wine itself reads for a server's path). Debian's
# /usr/bin/wine always takes the 32-bit loader, which starts a 64-bit
# program through start.exe: two Wine programs for one, and start.exe
# loads the shell and the fonts (a lua.exe -e that did nothing took 0.14 s
# of CPU so, and 0.04 s in the loader of its arch). For the same reason the
# tests start cmd by its path in this arch's system folder, WINE_CMD: by its
# name alone it too comes through start.exe.
find_program(WINE_LOADER NAMES ${WINE_LOADER_NAME} PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
get_filename_component(wine_folder ${WINE_LOADER} DIRECTORY)
find_program(WINE_SERVER NAMES wineserver PATHS ${wine_folder} NO_DEFAULT_PATH REQUIRED)
set(WINE_CMD "C:/windows/${WINE_SYSTEM_FOLDER}/cmd.exe")

# Windows' search order for dnsapi.dll, which takes a DLL beside the program
# before the system's: Wine prefers its own builtin one unless told so, as
# the test prefixes are, for the planted DLL's checks and the scripted DNS
# client. Where it says nothing of a DLL, Wine loads a placeholder's builtin.
set(WINE_NATIVE_DNSAPI dnsapi=n,b)

# wine_environment(OUT PREFIX [OVERRIDE...]): the environment of a Windows
# program in the Wine prefix PREFIX: no debug output, no display, no Mono or
# Gecko installer, and no winemenubuilder, which each new prefix started to
# write menu entries and file types into the user's home. Each OVERRIDE, a
# WINEDLLOVERRIDES entry such as "dnsapi=n,b", comes before those, in order:
# where two name one DLL, Wine takes the last.
#
# The programs keep the time of Kabul, TZ=AFT-4:30, a form that glibc and
# the Windows C runtime read alike. At every program's start Wine looks for
# the registry's time zone that matches the Unix one, key by key in name
# order, and Afghanistan's is the first key; a UTC machine's is the 51st,
# some 400 requests to the wineserver, half of those of a lua.exe that
# does nothing. Nothing the tests check depends on the local time.
function(wine_environment out prefix)
  set(overrides "mscoree,mshtml,winemenubuilder.exe=")
  if(ARGN)
    list(JOIN ARGN "\\;" own)
    set(overrides "${own}\\;${overrides}")
  endif()
  set(${out} "WINEPREFIX=${prefix}" "WINEDEBUG=-all" "DISPLAY=" "TZ=AFT-4:30"
    "WINEDLLOVERRIDES=${overrides}" "WINESERVER=${WINE_SERVER}" "WINE_CMD=${WINE_CMD}"
    PARENT_SCOPE)
endfunction()

set(wine_dir ${CMAKE_CURRENT_LIST_DIR})
# wine_prefix_folder(PREFIX OUT): the folder of the prefix PREFIX in the
# build tree: wineprefix for "wine", wineprefix-PREFIX for the others.
function(wine_prefix_folder prefix out)
  set(folder ${CMAKE_BINARY_DIR}/wineprefix)
  if(NOT prefix STREQUAL "wine")
    set(folder ${folder}-${prefix})
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# wine_test(NAME PREFIX [ENVIRONMENT VARIABLE=VALUE...] COMMAND ...): a test
# run in the Wine prefix of the fixture PREFIX (wine, wine_dns, wine_nodns,
# wine_kit_no_console of tests/kit/kit.cmake, wine_<host> of
# tests/windows_hosts.cmake and wine_rocks<name>_lua<version> of
# tests/luarocks.cmake), with that
# prefix's environment, its name (UTIL_WINDOWS_TEST, for its RETRY lines)
# and then its own, through wine_run.sh, which minds the prefix's
# server. A WINEDLLOVERRIDES of its own comes after the prefix's, which it
# does not replace: where both name a DLL, Wine takes the last.
function(wine_test name prefix)
  cmake_parse_arguments(PARSE_ARGV 2 test "" "" "ENVIRONMENT;COMMAND")
  add_test(NAME ${name} COMMAND sh ${wine_dir}/wine_run.sh ${WINE_LOADER}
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
  get_property(prefix_environment GLOBAL PROPERTY ${prefix}_environment)
  wine_environment(env ${folder} ${prefix_override} ${own_overrides})
  list(APPEND env ${prefix_environment})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${env};UTIL_WINDOWS_TEST=${name};WINE_RUN_TIMEOUT=${wine_run_timeout};${test_ENVIRONMENT}"
    FIXTURES_REQUIRED ${prefix}
    SKIP_RETURN_CODE ${skip_code})
endfunction()

# add_wine_prefix(PREFIX [DLL FILE] [OVERRIDE ENTRY] [ENVIRONMENT VAR=VALUE...]):
# the fixture PREFIX, a Wine prefix of its own with one wineserver for the
# run, cloned afresh from the template prefix WINE_TEMPLATE by
# wine_start.sh. With DLL, that test DLL is the prefix's system dnsapi.dll.
# OVERRIDE tells Wine to load a native dnsapi.dll rather than its own, as
# Windows does. ENVIRONMENT is every program's of the prefix, its fixtures'
# too: a USER, whose C:\users folder Wine makes when a program first runs
# as that user, and a locale (LANG, LC_ALL), from which Wine takes the
# prefix's code pages. PREFIX.stop ends its server (wine_stop.sh).
set(WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wineprefix-template CACHE PATH
  "The Wine prefix that every test prefix is cloned from, made once; trees may share it")
function(add_wine_prefix prefix)
  wine_prefix_folder(${prefix} folder)
  cmake_parse_arguments(PARSE_ARGV 1 prefix "" "DLL;OVERRIDE" "ENVIRONMENT")
  set(install)
  if(prefix_DLL)
    set(install ${prefix_DLL} ${WINE_SYSTEM_FOLDER})
  endif()
  wine_environment(env ${folder} ${prefix_OVERRIDE})
  list(APPEND env ${prefix_ENVIRONMENT})
  set_property(GLOBAL PROPERTY ${prefix}_folder ${folder})
  set_property(GLOBAL PROPERTY ${prefix}_environment "${prefix_ENVIRONMENT}")
  set_property(GLOBAL PROPERTY ${prefix}_override "${prefix_OVERRIDE}")
  set_property(GLOBAL APPEND PROPERTY wine_prefix_folders ${folder})
  set_property(GLOBAL APPEND PROPERTY wine_prefixes ${prefix})
  add_test(NAME ${prefix}.start
    COMMAND sh ${wine_dir}/wine_start.sh ${WINE_LOADER}
      ${WINE_TEMPLATE} ${install})
  add_test(NAME ${prefix}.stop COMMAND sh ${wine_dir}/wine_stop.sh)
  # ENVIRONMENT's names, which the template is made without (wine_start.sh).
  set(own)
  foreach(entry IN LISTS prefix_ENVIRONMENT)
    string(REGEX REPLACE "=.*" "" name "${entry}")
    string(APPEND own " ${name}")
  endforeach()
  set_tests_properties(${prefix}.start PROPERTIES ENVIRONMENT "${env};WINE_PREFIX_OWN=${own}"
    FIXTURES_SETUP ${prefix})
  set_tests_properties(${prefix}.stop PROPERTIES ENVIRONMENT "${env}" FIXTURES_CLEANUP ${prefix})
endfunction()

# The console probe, which a script puts before a Windows child that needs
# a console (testing.child): it says whether Wine gave the child one.
if(NOT TARGET console_probe)
  add_executable(console_probe ${wine_dir}/console_probe.cpp)
  target_compile_options(console_probe PRIVATE -Wall -Wextra)
  target_link_options(console_probe PRIVATE -static -static-libgcc -static-libstdc++)
endif()
