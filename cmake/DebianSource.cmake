# extract_debian_source(PACKAGE OUT_DIR [LEAVE_OUT PATCH=WHY...]): unpacks
# Debian's PACKAGE source from DEBIAN_SOURCES into the build tree, once: the
# upstream tarball, then Debian's part, whose debian/patches/series is
# applied in order, but for the patches named below and the caller's
# LEAVE_OUT, each with the reason. Sets OUT_DIR to the folder that holds
# the sources, and in the caller's scope PACKAGE_DEBIAN_STAMP (a file that
# changes when the sources are unpacked anew) and PACKAGE_DEBIAN_NOTE (what
# was built from what, for the notices), PACKAGE in upper case with "." as
# "_".
# Prints every patch applied and left out, at every configure. A patch that
# does not apply stops the configure with its name.
set(DEBIAN_SOURCES "${CMAKE_BINARY_DIR}/../debian-sources" CACHE PATH
  "Folder holding Debian's source packages (apt-get source --download-only)")

# Debian's patches that this build leaves out, PACKAGE/PATCH=why: each one
# concerns only Debian's own build or packaging. (No ";" in a reason: it
# would split the entry.) Each Lua's row names its own two, which
# cmake/WindowsLua.cmake leaves out.
set(debian_patches_left_out
  "luajit/0002-Enable-debugging-symbols-in-the-build.patch=Debian's -g for its debug package: the kit ships stripped files"
  "luajit/0003-Get-rid-of-LUAJIT_VERSION_SYM-that-changes-ABI-on-ev.patch=Debian's ABI policy: the kit ships luajit.exe with its lua51.dll")

include(${CMAKE_CURRENT_LIST_DIR}/Unpack.cmake)  # unpack_once()
find_program(PATCH_PROGRAM patch REQUIRED)

# debian_source_fetched(PACKAGE OUT): OUT is the upstream tarball of
# Debian's PACKAGE source in DEBIAN_SOURCES, or "" where it was not fetched.
function(debian_source_fetched package out)
  file(GLOB tarballs "${DEBIAN_SOURCES}/${package}_*.orig.tar.*")
  set(tarball "")
  if(tarballs)
    list(GET tarballs 0 tarball)
  endif()
  set(${out} "${tarball}" PARENT_SCOPE)
endfunction()

function(extract_debian_source package out_dir)
  cmake_parse_arguments(PARSE_ARGV 2 source "" "" "LEAVE_OUT")
  set(left_out ${debian_patches_left_out})
  foreach(entry ${source_LEAVE_OUT})
    list(APPEND left_out "${package}/${entry}")
  endforeach()
  debian_source_fetched(${package} tarball)
  if(NOT tarball)
    message(FATAL_ERROR "No ${package} source in ${DEBIAN_SOURCES}; run "
      "`apt-get source --download-only ${package}` there (make windows does)")
  endif()
  file(GLOB debian_part "${DEBIAN_SOURCES}/${package}_*.debian.tar.*")
  file(GLOB dsc "${DEBIAN_SOURCES}/${package}_*.dsc")
  if(dsc)
    list(GET dsc 0 dsc)
    get_filename_component(version "${dsc}" NAME_WLE)
    string(REGEX REPLACE "^${package}_" "" version "${version}")
  else()
    get_filename_component(version "${tarball}" NAME)
    string(REGEX REPLACE "^${package}_(.*)\\.orig\\.tar\\..*" "\\1" version "${version}")
  endif()

  set(destination "${CMAKE_BINARY_DIR}/debian-sources/${package}")
  # The stamp names what was unpacked and what was left out, so that a new
  # Debian part or a changed list unpacks anew.
  set(stamp "${tarball};${debian_part};${left_out}")
  set(stamp_file "${destination}/.unpacked")
  unpack_once("${tarball}" "${destination}" "${stamp}" fresh)
  # Most tarballs hold one folder, package-version; some hold the files.
  file(GLOB top LIST_DIRECTORIES true "${destination}/*-*")
  if(NOT top)
    set(top "${destination}")
  endif()

  set(note "${package} ${version}, Debian's source package:")
  if(NOT debian_part)
    string(APPEND note " its upstream tarball\n  alone. Debian's part of it could not be fetched, so none of Debian's\n  patches are in it.")
    message(WARNING "Debian's part of ${package} ${version} is not in "
      "${DEBIAN_SOURCES} (the archive could not give it): ${package} is "
      "built from the upstream tarball alone, WITHOUT Debian's patches.")
  else()
    if(fresh)
      file(ARCHIVE_EXTRACT INPUT "${debian_part}" DESTINATION "${top}")
    endif()
    set(series "${top}/debian/patches/series")
    set(patches "")
    if(EXISTS "${series}")
      file(STRINGS "${series}" patches REGEX "^[^#]")
    endif()
    foreach(patch ${patches})
      string(STRIP "${patch}" patch)
      set(reason "")
      foreach(entry ${left_out})
        if(entry MATCHES "^${package}/([^=]*)=(.*)$" AND CMAKE_MATCH_1 STREQUAL patch)
          set(reason "${CMAKE_MATCH_2}")
        endif()
      endforeach()
      if(reason)
        message(STATUS "${package} ${version}: left out ${patch}: ${reason}")
        string(APPEND note "\n    left out  ${patch}:\n              ${reason}")
        continue()
      endif()
      if(fresh)
        execute_process(COMMAND ${PATCH_PROGRAM} -p1 --forward --batch --quiet
            -i "${top}/debian/patches/${patch}"
          WORKING_DIRECTORY "${top}" RESULT_VARIABLE result OUTPUT_VARIABLE out
          ERROR_VARIABLE out)
        if(NOT result EQUAL 0)
          message(FATAL_ERROR "Debian's ${patch} does not apply to ${package} "
            "${version}:\n${out}")
        endif()
      endif()
      message(STATUS "${package} ${version}: applied ${patch}")
      string(APPEND note "\n    applied   ${patch}")
    endforeach()
  endif()
  if(fresh)
    file(WRITE "${stamp_file}" "${stamp}")
  endif()

  set(${out_dir} "${top}" PARENT_SCOPE)
  string(TOUPPER "${package}" name)
  string(MAKE_C_IDENTIFIER "${name}" name)
  set(${name}_DEBIAN_STAMP "${stamp_file}" PARENT_SCOPE)
  set(${name}_DEBIAN_NOTE "${note}" PARENT_SCOPE)
endfunction()
