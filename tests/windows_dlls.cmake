# The shipped DLLs' checks: each zip's DLLs read with Debian's pefile
# (checks/dll.py), and that check run on copies with a fault planted in each.
#
# Included by tests/CMakeLists.txt, with the zip targets zip_lua<version> of
# cmake/WindowsZip.cmake and its DEBIAN_PYTHON, first_lua
# (cmake/WindowsLua.cmake) and UTIL_WINDOWS_COMMIT (cmake/Commit.cmake).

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
facts(zip_lua${first_lua} zip_readme=README)
add_test(NAME dll.check_catches_faults
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/dll_faults.sh ${CMAKE_OBJCOPY}
    ${DEBIAN_PYTHON} $<TARGET_FILE:util_windows> ${zip_readme})
