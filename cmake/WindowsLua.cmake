# Lua for Windows, built from Debian's source packages with the flags of
# Lua's own mingw target, and LuaSocket's MIME core (mime/core.dll) for each.
# DEBIAN_SOURCES names the folder where `apt-get source --download-only`
# left them (tools/fetch-sources.sh, which takes the packages from the rows
# of cmake/WindowsLuas.cmake).
#
# Each row that the clone builds (UTIL_WINDOWS_LUA_BUILT, the Luas of the
# Windows trees) gets its Lua's DLL target, lua<version> (lua5.1...), which
# carries the row's facts as properties: LUA_VERSION, LUA_DLL (the file's
# name, lua51.dll), LUA_RELEASE (5.1.5), LUA_INTERPRETERS ("lua", and for
# 5.1 also "luajit"), LUA_SOURCES (the folder of its lua.h and .c files),
# LUA_FOLDER (where its lua.exe, the DLL and mime/ are), LUA_EXE (the
# lua.exe target), MIME (the mime/core.dll target), SOURCE_NOTE (what it is
# built from, for the notices) and LUA_WINDOWS_HOSTS (the row's
# WINDOWS_HOSTS). With "ucrt" there, the same Lua built against the
# Universal CRT is the targets lua<version>_ucrt and lua<version>_ucrt_exe,
# in LUA_FOLDER-ucrt.
# WINDOWS_DEFAULT_LUA is the first row's target.

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)  # extract_debian_source()
include(${CMAKE_CURRENT_LIST_DIR}/LuaSocket.cmake)  # luasocket_source()
luasocket_source(luasocket_root)

# windows_lua_build(VERSION): the row of VERSION (cmake/LuaRows.cmake).
# Debian's source PACKAGE (or the tarball, checked by
# lua_tarball_sources()) built as the row's DLL (as Lua's own mingw target
# and LuaBinaries name it) and lua.exe in lua<VERSION>/ of the build tree,
# with the FLAGS that Lua's own mingw target adds for this version, and
# with mime/core.dll for it, for the interpreters that host it. DEBIAN_MAKE
# and DEBIAN_PATHS name the package's patches of Debian's build and install
# paths, which this build leaves out. A row whose tarball is missing is
# left out (cmake/LuaVersions.cmake says so).
# ucrt_specs(OUT): a GCC specs file of the compiler's own, whose C runtime
# is the Universal CRT (ucrtbase.dll, through the api-ms-win-crt-* set)
# rather than msvcrt.dll: MinGW-w64's UCRT import library in -lmsvcrt's
# place. Written once, into the build tree.
function(ucrt_specs out)
  set(file ${CMAKE_BINARY_DIR}/ucrt.specs)
  if(NOT EXISTS ${file})
    execute_process(COMMAND ${CMAKE_C_COMPILER} -dumpspecs OUTPUT_VARIABLE specs
      COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE " -lmsvcrt " " -lucrt " ucrt "${specs}")
    if(ucrt STREQUAL specs)
      message(FATAL_ERROR "${CMAKE_C_COMPILER} -dumpspecs names no -lmsvcrt to replace")
    endif()
    file(WRITE ${file} "${ucrt}")
  endif()
  set(${out} ${file} PARENT_SCOPE)
endfunction()

function(windows_lua_build version)
  foreach(key ${lua_row_values} ${lua_row_lists})
    lua_row(${version} ${key} row_${key})
  endforeach()
  if(row_TARBALL)
    lua_tarball_sources(${version} sources source_note)
    set(release_folder "${sources}")
  else()
    extract_debian_source(${row_SOURCE} release_folder LEAVE_OUT
      "${row_DEBIAN_MAKE}=Debian's libtool Makefiles, unused here: CMake builds Lua"
      "${row_DEBIAN_PATHS}=Debian's install paths, in luaconf.h's non-Windows branch only")
    set(sources "${release_folder}/src")
    string(TOUPPER "${row_SOURCE}" note)
    string(MAKE_C_IDENTIFIER "${note}_DEBIAN_NOTE" note)
    set(source_note "${${note}}")
  endif()
  get_filename_component(dll_name ${row_DLL} NAME_WE)  # lua51
  get_filename_component(release "${release_folder}" NAME)  # lua-5.1.5, lua5.2-5.2.4
  string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+$" release "${release}")
  set(library lua${version})
  set(folder ${CMAKE_BINARY_DIR}/lua${version})

  # Lua's own mingw flags, with the row's. Newer compilers find style nits in
  # its sources that are not ours to change; they are left unreported.
  set(flags -O2 -Wall -Wno-address -Wno-misleading-indentation -Wno-cast-function-type
    -DLUA_BUILD_AS_DLL ${row_FLAGS})

  lua_library_sources("${sources}" library_sources)
  add_library(${library} SHARED ${library_sources})
  target_include_directories(${library} PUBLIC "${sources}")
  target_compile_definitions(${library} INTERFACE LUA_BUILD_AS_DLL)
  target_compile_options(${library} PRIVATE ${flags})
  target_link_options(${library} PRIVATE -static-libgcc -s)
  set_target_properties(${library} PROPERTIES PREFIX "" OUTPUT_NAME ${dll_name}
    RUNTIME_OUTPUT_DIRECTORY "${folder}")

  add_executable(${library}_exe "${sources}/lua.c")
  target_compile_options(${library}_exe PRIVATE ${flags})
  target_link_libraries(${library}_exe PRIVATE ${library})
  target_link_options(${library}_exe PRIVATE -static-libgcc -s)
  set_target_properties(${library}_exe PROPERTIES OUTPUT_NAME lua
    RUNTIME_OUTPUT_DIRECTORY "${folder}")

  # The same Lua on the Universal CRT: the DLL and lua.exe in
  # lua<version>-ucrt/, for a Windows host whose C runtime is not the
  # module's.
  if("ucrt" IN_LIST row_WINDOWS_HOSTS)
    ucrt_specs(specs)
    set(ucrt_flags -specs=${specs} -D__MSVCRT_VERSION__=0xE00 -D_UCRT)
    add_library(${library}_ucrt SHARED ${library_sources})
    add_executable(${library}_ucrt_exe "${sources}/lua.c")
    target_link_libraries(${library}_ucrt_exe PRIVATE ${library}_ucrt)
    foreach(target ${library}_ucrt ${library}_ucrt_exe)
      target_compile_options(${target} PRIVATE ${flags} ${ucrt_flags})
      target_link_options(${target} PRIVATE ${ucrt_flags} -static-libgcc -s)
      set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${folder}-ucrt"
        ARCHIVE_OUTPUT_DIRECTORY "${folder}-ucrt")
    endforeach()
    set_target_properties(${library}_ucrt PROPERTIES PREFIX "" OUTPUT_NAME ${dll_name})
    set_target_properties(${library}_ucrt_exe PROPERTIES OUTPUT_NAME lua)
  endif()

  set(mime mime_core_lua${version})
  add_lua_c_module(${mime} mime.core ${folder} ${library} ${LUASOCKET_MIME_SOURCES})
  target_compile_options(${mime} PRIVATE ${flags})

  set_target_properties(${library} PROPERTIES LUA_VERSION ${version} LUA_DLL ${row_DLL}
    LUA_RELEASE ${release} LUA_INTERPRETERS "${row_HOSTS}" LUA_SOURCES "${sources}"
    LUA_FOLDER "${folder}" LUA_EXE ${library}_exe MIME ${mime}
    LUA_WINDOWS_HOSTS "${row_WINDOWS_HOSTS}"
    SOURCE_NOTE "${source_note}")
endfunction()

foreach(version ${UTIL_WINDOWS_LUA_BUILT})
  windows_lua_build(${version})
endforeach()

# The tree's own module and `install` are for the first row's Lua.
list(GET UTIL_WINDOWS_LUA_BUILT 0 first_lua)
set(WINDOWS_DEFAULT_LUA lua${first_lua})
facts(${WINDOWS_DEFAULT_LUA} first_sources=LUA_SOURCES first_mime=MIME)
install(TARGETS ${first_mime} LIBRARY DESTINATION mime RUNTIME DESTINATION mime)
set(LUA_INCLUDE_DIR "${first_sources}")
