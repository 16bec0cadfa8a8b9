# The Linux hosts: each interpreter of the rows, with the module built for
# its Lua, the pseudo-terminal driver, what every script gets on them
# (script_environment), and the builders of a row of scripts.cmake on them
# and under valgrind.
#
# Included by tests/CMakeLists.txt, whose lua_dir, skip_code and
# ptyrun_source it uses, with host_environment() of tests/lua_test.cmake
# and HOST_LUA, after unit.cmake.
include(${PROJECT_SOURCE_DIR}/cmake/LuaSocket.cmake)  # luasocket_source()

add_executable(ptyrun ${ptyrun_source})
target_link_libraries(ptyrun PRIVATE util)
target_compile_options(ptyrun PRIVATE -Wall -Wextra)

# The Linux hosts: the interpreters of the rows (UTIL_WINDOWS_LUA_HOSTS:
# lua<version> for "lua", luajit), Debian's (or, for a row's tarball, built
# here), each with the module built for its Lua (lua5.1 and LuaJIT share
# one), and Debian's LuaSocket for that Lua on its default path. The
# sanitized module runs in the home Lua alone, with the runtime loaded first.
set(sanitizer_env)
if(UTIL_WINDOWS_SANITIZE MATCHES address)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  # GCC 12's LeakSanitizer reads the dynamic thread-local storage of a
  # module the interpreter loads (the module's thread-local last error) as
  # a range that glibc 2.36 never gave, and crashes scanning it ("Tracer
  # caught signal 11", in errors.lua whenever testing.lua's heap took
  # another shape). It scans no thread-local storage here, which can only
  # find more leaks, not fewer; the loader's own blocks that only that
  # storage holds are suppressed (support/lsan.supp).
  set(sanitizer_env "LD_PRELOAD=${asan_runtime}"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "LSAN_OPTIONS=use_tls=0:suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
# Each host is a target native_<host> whose properties are its facts:
# PROGRAM, the interpreter; LUA_VERSION; MODULES, the folder its LUA_CPATH
# names, with the module built for its Lua; LUA_INCLUDE_DIR, where that
# Lua's lua.h is; ENVIRONMENT, its scripts' own; BUILT_HERE, the sources it
# is built from where it is not Debian's. native_hosts lists them.
set(native_hosts)
foreach(row_host ${UTIL_WINDOWS_LUA_HOSTS})  # <version>:<interpreter>
  string(REPLACE ":" ";" row_host "${row_host}")
  list(GET row_host 0 version)
  list(GET row_host 1 interpreter)
  host_name(${version} ${interpreter} host)
  if(sanitizer_env AND NOT host STREQUAL "lua${HOME_LUA}")
    continue()
  endif()
  list(APPEND native_hosts ${host})
  unset(program)
  unset(include_dir)
  lua_tarball_sources(${version} tarball_sources tarball_note)
  if(tarball_sources)
    # A Lua that Debian lacks: its interpreter built here, as its own
    # makefile builds it for Linux.
    lua_library_sources("${tarball_sources}" interpreter_sources)
    add_executable(${host}_interpreter ${interpreter_sources} "${tarball_sources}/lua.c")
    target_compile_definitions(${host}_interpreter PRIVATE LUA_USE_LINUX)
    target_compile_options(${host}_interpreter PRIVATE -O2 -Wall -Wextra)
    target_link_libraries(${host}_interpreter PRIVATE m dl)
    target_link_options(${host}_interpreter PRIVATE -Wl,-E)
    set_target_properties(${host}_interpreter PROPERTIES OUTPUT_NAME ${host}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${host}-interpreter)
    set(program ${CMAKE_BINARY_DIR}/${host}-interpreter/${host})
    set(include_dir ${tarball_sources})
  elseif(host STREQUAL "lua${HOME_LUA}")
    set(program ${HOST_LUA})
  else()
    find_program(program ${host} NO_CACHE REQUIRED)
  endif()
  if(version STREQUAL LUA_SHORT_VERSION)
    set(modules ${CMAKE_BINARY_DIR})
    set(include_dir ${LUA_INCLUDE_DIR})
  else()
    if(NOT include_dir)
      find_path(include_dir lua.h PATHS /usr/include/lua${version} NO_DEFAULT_PATH
        NO_CACHE REQUIRED)
    endif()
    set(modules ${CMAKE_BINARY_DIR}/lua${version})
    if(NOT TARGET util_windows_lua${version})
      add_module(util_windows_lua${version} ${include_dir} "" ${modules})
    endif()
  endif()
  set(host_env)
  if(tarball_sources)
    # Debian packages no LuaSocket for it: its MIME core, from Debian's
    # luasocket source as the Windows trees build it, beside the module.
    debian_source_fetched(luasocket luasocket_tarball)
    if(luasocket_tarball)
      if(NOT luasocket_root)
        luasocket_source(luasocket_root)
      endif()
      add_lua_c_module(mime_core_${host} mime.core ${modules} ${tarball_sources}
        ${LUASOCKET_MIME_SOURCES})
      target_compile_options(mime_core_${host} PRIVATE -O2)
      list(APPEND host_env "MIME_VERSION=${MIME_VERSION}")
    else()
      list(APPEND host_env "NO_MIME=no Debian luasocket source in ${DEBIAN_SOURCES} \
to build mime.core for Lua ${version} from (make test fetches it)")
    endif()
    list(APPEND host_env "NO_HOST_FIXES=${LUA_NO_HOST_FIXES_${version}}")
  endif()
  add_custom_target(native_${host})
  set_target_properties(native_${host} PROPERTIES PROGRAM ${program} MODULES ${modules}
    LUA_INCLUDE_DIR ${include_dir} LUA_VERSION ${version} ENVIRONMENT "${host_env}"
    BUILT_HERE "${tarball_sources}")
endforeach()

# What every script needs on a Linux host (script_environment_for(),
# tests/lua_test.cmake, reads it): the host's modules and the tests' Lua
# files, each before Lua's default path, where Debian's LuaSocket is; the
# pseudo-terminal driver; the sanitizer's runtime and options.
set(script_environment
  "LUA_CPATH||<modules>/?.so<defaults>"
  "LUA_PATH||${lua_dir}/?.lua<defaults>"
  "PTYRUN||$<TARGET_FILE:ptyrun>"
  ${sanitizer_env})

# <host>.<name> on each Linux host: the script in that interpreter, or, for
# a CHILD script, in lua5.1 with that interpreter as its child.
function(add_native_lua_test name script child command environment helpers)
  foreach(host ${native_hosts})
    facts(native_${host} lua=PROGRAM)
    set(runner ${lua})
    set(child_argument)
    if(child)
      facts(native_lua${HOME_LUA} runner=PROGRAM)
      set(child_argument ${lua})
    endif()
    add_test(NAME ${host}.${name}
      COMMAND ${command} ${runner} ${lua_dir}/${script}.lua ${child_argument} ${ARGN})
    host_environment(native_${host} env ${environment})
    set_tests_properties(${host}.${name} PROPERTIES
      ENVIRONMENT "${env}" SKIP_RETURN_CODE ${skip_code})
  endforeach()
endfunction()

# valgrind.<name>: memcheck over lua5.1 with the real module, children
# included: no errors, and no definite leaks.
if(NOT UTIL_WINDOWS_SANITIZE)
  find_program(VALGRIND_PROGRAM valgrind REQUIRED)
  function(add_valgrind_lua_test name script child command environment helpers)
    facts(native_lua${HOME_LUA} lua=PROGRAM)
    set(child_argument)
    if(child)
      set(child_argument ${lua})
    endif()
    add_test(NAME valgrind.${name}
      COMMAND ${command} ${VALGRIND_PROGRAM} -q --error-exitcode=99 --trace-children=yes
        --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite
        ${lua} ${lua_dir}/${script}.lua ${child_argument} ${ARGN})
    host_environment(native_lua${HOME_LUA} env ${environment})
    set_tests_properties(valgrind.${name} PROPERTIES
      ENVIRONMENT "${env}" SKIP_RETURN_CODE ${skip_code})
  endfunction()
endif()
