# The `zip` target: dist/util-windows-<version>-<win32|win64>.zip in the build
# tree, one folder that goes on the host's package.cpath, with the module,
# mime/core.dll, a README for Windows users and the licences.
find_program(ZIP_PYTHON python3 REQUIRED)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(ARCH win64)
  set(BITS 64)
else()
  set(ARCH win32)
  set(BITS 32)
endif()
set(package_folder util-windows-${PROJECT_VERSION}-${ARCH})
# configure_readme(TEMPLATE OUTPUT): configure_file(... @ONLY) for a README
# whose first line is its title, with @TITLE_UNDERLINE@ filled with "=" as
# long as the title comes out, whatever the values in it.
function(configure_readme template output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  file(READ ${template} text)
  string(REGEX MATCH "^[^\n]*" title "${text}")
  string(CONFIGURE "${title}" title @ONLY)
  string(LENGTH "${title}" title_length)
  string(REPEAT "=" ${title_length} TITLE_UNDERLINE)
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
endfunction()
configure_readme(${CMAKE_SOURCE_DIR}/packaging/README.txt
  ${CMAKE_BINARY_DIR}/packaging/README.txt)
configure_file(packaging/THIRD-PARTY-NOTICES.txt
  ${CMAKE_BINARY_DIR}/packaging/THIRD-PARTY-NOTICES.txt @ONLY)
# The package's files, NAME=FILE, as make_zip.py takes them; the test kit
# (tests/windows.cmake) holds the same.
set(package_entries
  util/windows.dll=$<TARGET_FILE:util_windows>
  mime/core.dll=$<TARGET_FILE:mime_core>
  README.txt=${CMAKE_BINARY_DIR}/packaging/README.txt
  LICENSE.txt=${CMAKE_SOURCE_DIR}/LICENSE
  THIRD-PARTY-NOTICES.txt=${CMAKE_BINARY_DIR}/packaging/THIRD-PARTY-NOTICES.txt)
set(package_depends util_windows mime_core ${CMAKE_SOURCE_DIR}/tools/make_zip.py
  ${CMAKE_SOURCE_DIR}/packaging/README.txt ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.txt)
set(zip_file ${CMAKE_BINARY_DIR}/dist/${package_folder}.zip)
add_custom_command(OUTPUT ${zip_file}
  COMMAND ${ZIP_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_zip.py ${zip_file}
    ${package_folder} ${CMAKE_SOURCE_DIR} ${package_entries}
  DEPENDS ${package_depends}
  VERBATIM)
add_custom_target(zip ALL DEPENDS ${zip_file})
