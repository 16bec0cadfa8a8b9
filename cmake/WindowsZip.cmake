# add_windows_zip(TARGET LUA_VERSION MODULE MIME): the target that makes
# dist/util-windows-<version>-lua<LUA_VERSION>-<win32|win64>.zip in the
# build tree: one folder, of the zip's name, that goes on the host's
# package.cpath, with the module and mime/core.dll built for that Lua (the
# targets MODULE and MIME), a README for Windows users, the licences, the
# changelog and the palette example.
# The target's properties give the tests what they need: LUA_VERSION, LUA_DLL,
# PACKAGE_FOLDER, KIT_FOLDER (the folder of its test kit, which
# tests/kit/kit.cmake makes beside it), ZIP_FILE, ENTRIES (the files, NAME=FILE, as make_zip.py
# takes them), README (the configured README.txt) and NOTICES (the
# configured THIRD-PARTY-NOTICES.txt).
include(${CMAKE_CURRENT_LIST_DIR}/DebianPython.cmake)  # DEBIAN_PYTHON

# configure_readme(TEMPLATE OUTPUT): configure_file(... @ONLY) for a README
# whose first line is its title, with @TITLE_UNDERLINE@ filled with "=" as
# long as the title comes out, whatever the values in it. A line that
# starts with a mark of Lua versions is kept, without the mark, only where
# LUA_VERSION is one of them: "[5.1]" or "[5.1 5.2]" names those, "[5.3+]"
# 5.3 and every later Lua, "[-5.4]" 5.4 and every earlier one, so that a
# new row needs no new marks. Marked lines in a row are alternatives, or
# one optional passage: a run of lines with more than one mark must show
# at least one of them for every row's Lua and for the next Lua after the
# last row, or the configure stops, naming the run's first line.
# readme_mark_names(MARK VERSION OUT): whether the mark MARK, without its
# brackets, names the Lua VERSION.
function(readme_mark_names mark version out)
  string(REGEX MATCHALL "5\\.[0-9]+" versions "${mark}")
  set(named FALSE)
  if(mark MATCHES "^-")
    if(version VERSION_LESS_EQUAL versions)
      set(named TRUE)
    endif()
  elseif(mark MATCHES "\\+$")
    if(version VERSION_GREATER_EQUAL versions)
      set(named TRUE)
    endif()
  elseif(version IN_LIST versions)
    set(named TRUE)
  endif()
  set(${out} ${named} PARENT_SCOPE)
endfunction()
set(readme_mark_pattern "^\\[(-5\\.[0-9]+|5\\.[0-9]+\\+|5\\.[0-9]+( 5\\.[0-9]+)*)\\]")
# The Luas a README's runs of marks must cover: every row's, and the next.
set(readme_covered_luas ${UTIL_WINDOWS_LUA_VERSIONS})
list(GET readme_covered_luas -1 readme_last_lua)
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" readme_minor "${readme_last_lua}")
math(EXPR readme_minor "${readme_minor} + 1")
string(REGEX REPLACE "\\.[0-9]+$" ".${readme_minor}" readme_next_lua "${readme_last_lua}")
list(APPEND readme_covered_luas ${readme_next_lua})
function(configure_readme template output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  file(READ ${template} text)
  # Each run of marked lines, read line by line (not as a CMake list, which
  # the text's semicolons and brackets would split).
  set(rest "${text}\n")
  set(number 0)
  set(run_marks)
  set(run_start 0)
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n" end)
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${readme_mark_pattern}")
      if(NOT run_marks)
        set(run_start ${number})
      endif()
      list(APPEND run_marks "${CMAKE_MATCH_1}")
      continue()
    endif()
    list(REMOVE_DUPLICATES run_marks)
    list(LENGTH run_marks mark_count)
    if(mark_count GREATER 1)
      foreach(version ${readme_covered_luas})
        set(shown FALSE)
        foreach(mark ${run_marks})
          readme_mark_names("${mark}" ${version} named)
          if(named)
            set(shown TRUE)
          endif()
        endforeach()
        if(NOT shown)
          list(JOIN run_marks "], [" names)
          message(FATAL_ERROR "${template}:${run_start}: none of the lines marked "
            "[${names}] there is for Lua ${version}: make their marks cover every Lua")
        endif()
      endforeach()
    endif()
    set(run_marks)
  endwhile()
  # The lines kept for LUA_VERSION, without their marks.
  string(REGEX MATCHALL "(^|\n)\\[[-+ .0-9]+\\]" marks "${text}")
  list(REMOVE_DUPLICATES marks)
  foreach(mark ${marks})
    string(REGEX REPLACE "^\n?\\[(.*)\\]$" "\\1" mark "${mark}")
    string(REGEX REPLACE "[].[+]" "\\\\\\0" pattern "${mark}")
    readme_mark_names("${mark}" ${LUA_VERSION} named)
    if(named)
      string(REGEX REPLACE "(^|\n)\\[${pattern}\\]" "\\1" text "${text}")
    else()
      string(REGEX REPLACE "(^|\n)\\[${pattern}\\][^\n]*" "" text "${text}")
    endif()
  endforeach()
  string(REPLACE "." "_" LUA_VERSION_SUFFIX "${LUA_VERSION}")  # LUA_CPATH_5_4
  # The zips of every row: "lua5.1 (for Lua 5.1 and LuaJIT), lua5.2 ... and
  # lua5.4".
  set(zips)
  foreach(version ${UTIL_WINDOWS_LUA_BUILT})
    if("${version}:luajit" IN_LIST UTIL_WINDOWS_LUA_HOSTS)
      list(APPEND zips "lua${version} (for Lua ${version} and LuaJIT)")
    else()
      list(APPEND zips lua${version})
    endif()
  endforeach()
  list(POP_BACK zips last_zip)
  list(JOIN zips ", " ZIP_LUAS)
  if(zips)
    string(APPEND ZIP_LUAS " and ")
  endif()
  string(APPEND ZIP_LUAS "${last_zip}")
  string(REGEX MATCH "^[^\n]*" title "${text}")
  string(CONFIGURE "${title}" title @ONLY)
  string(LENGTH "${title}" title_length)
  string(REPEAT "=" ${title_length} TITLE_UNDERLINE)
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
endfunction()

# `dist`: every zip of the tree, and the test kits.
add_custom_target(dist)

# dist/ holds what this configuration makes, and nothing else, so that a
# tree built again after a change (a version, an arch's rock name, a row
# gone) tests exactly what a clean one would. Each zip, kit and rock is
# named with dist_output(FILE); once the tree is configured, every other
# zip in dist/ and rock in dist/rocks/<Lua>/ is removed, with its folder's
# manifest, which is then made anew, and every folder of a Lua no longer
# built.
function(dist_output file)
  set_property(GLOBAL APPEND PROPERTY DIST_OUTPUTS ${file})
endfunction()
function(remove_stale_dist)
  get_property(made GLOBAL PROPERTY DIST_OUTPUTS)
  set(made_folders)
  foreach(file ${made})
    get_filename_component(folder ${file} DIRECTORY)
    list(APPEND made_folders ${folder})
  endforeach()
  set(dist ${CMAKE_BINARY_DIR}/dist)
  file(GLOB found ${dist}/*.zip)
  file(GLOB rocks ${dist}/rocks/*/*.rock)
  foreach(file ${found} ${rocks})
    if(NOT file IN_LIST made)
      message(STATUS "Removed ${file}, which this tree no longer makes")
      file(REMOVE ${file})
      if(file IN_LIST rocks)
        get_filename_component(folder ${file} DIRECTORY)
        file(REMOVE ${folder}/manifest)
      endif()
    endif()
  endforeach()
  file(GLOB folders LIST_DIRECTORIES true ${dist}/rocks/*)
  foreach(folder ${folders})
    if(IS_DIRECTORY ${folder} AND NOT folder IN_LIST made_folders)
      message(STATUS "Removed ${folder}, a rocks folder that this tree no longer makes")
      file(REMOVE_RECURSE ${folder})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL remove_stale_dist)
function(add_windows_zip target LUA_VERSION module mime)
  set(package_folder util-windows-${PROJECT_VERSION}-lua${LUA_VERSION}-${ARCH})
  set(out ${CMAKE_BINARY_DIR}/packaging/lua${LUA_VERSION})
  facts(lua${LUA_VERSION} LUA_DLL=LUA_DLL LUA_RELEASE=LUA_RELEASE)
  configure_readme(${PROJECT_SOURCE_DIR}/packaging/README.txt ${out}/README.txt)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.txt
    ${out}/THIRD-PARTY-NOTICES.txt @ONLY)
  set(entries
    util/windows.dll=$<TARGET_FILE:${module}>
    mime/core.dll=$<TARGET_FILE:${mime}>
    README.txt=${out}/README.txt
    LICENSE.txt=${PROJECT_SOURCE_DIR}/LICENSE
    THIRD-PARTY-NOTICES.txt=${out}/THIRD-PARTY-NOTICES.txt
    CHANGELOG.txt=${PROJECT_SOURCE_DIR}/CHANGELOG.md
    palette.lua=${PROJECT_SOURCE_DIR}/examples/palette.lua)
  set(zip_file ${CMAKE_BINARY_DIR}/dist/${package_folder}.zip)
  add_custom_command(OUTPUT ${zip_file}
    COMMAND ${UTIL_WINDOWS_DATED} ${DEBIAN_PYTHON} ${PROJECT_SOURCE_DIR}/tools/make_zip.py ${zip_file}
      ${package_folder} ${PROJECT_SOURCE_DIR} ${entries}
    DEPENDS ${module} ${mime} ${PROJECT_SOURCE_DIR}/tools/make_zip.py
      ${PROJECT_SOURCE_DIR}/packaging/README.txt ${PROJECT_SOURCE_DIR}/LICENSE
      ${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.txt
      ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/examples/palette.lua
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${zip_file})
  add_dependencies(dist ${target})
  dist_output(${zip_file})
  set_target_properties(${target} PROPERTIES LUA_VERSION ${LUA_VERSION} LUA_DLL ${LUA_DLL}
    PACKAGE_FOLDER ${package_folder} KIT_FOLDER ${package_folder}-tests
    ZIP_FILE ${zip_file} ENTRIES "${entries}" README ${out}/README.txt
    NOTICES ${out}/THIRD-PARTY-NOTICES.txt)
endfunction()
