# The Windows hosts: each interpreter of each row of cmake/WindowsLuas.cmake,
# with its folder, its files, the kit's notice and licence text of it, and
# its Wine prefix.
#
# Included by tests/CMakeLists.txt after windows_environment.cmake and
# kit/kit.cmake, whose test_program_options, kit_unpacked(), lua_licence()
# and console counts it uses, with the Lua targets lua<version> of
# cmake/WindowsLua.cmake and the facts those carry, and the zip targets
# zip_lua<version> of cmake/WindowsZip.cmake.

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
  target_compile_definitions(windows_tests_lua${version} PRIVATE
    KIT_CONSOLE_CHECKS_INTEGERS=${console_plan_integers}
    KIT_CONSOLE_CHECKS_FRACTIONS=${console_plan_fractions})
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
      luarocks_tarball(luarocks_tree "The Visual C++ 2005 Lua 5.1 host")
      if(NOT luarocks_tree)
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
        WORKING_DIRECTORY ${luarocks_tree}/win32/lua5.1/bin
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
