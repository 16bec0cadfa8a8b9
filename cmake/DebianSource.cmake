# extract_debian_source(PACKAGE OUT_DIR): unpacks Debian's PACKAGE source
# tarball from DEBIAN_SOURCES into the build tree, once, and sets OUT_DIR to
# the folder that holds its sources.
set(DEBIAN_SOURCES "${CMAKE_BINARY_DIR}/../debian-sources" CACHE PATH
  "Folder holding Debian's lua5.1 and luasocket source tarballs")

function(extract_debian_source package out_dir)
  file(GLOB tarball "${DEBIAN_SOURCES}/${package}_*.orig.tar.*")
  if(NOT tarball)
    message(FATAL_ERROR "No ${package} source in ${DEBIAN_SOURCES}; run "
      "`apt-get source --download-only --tar-only ${package}` there (make windows does)")
  endif()
  list(GET tarball 0 tarball)
  set(destination "${CMAKE_BINARY_DIR}/debian-sources/${package}")
  if(NOT EXISTS "${destination}/.extracted")
    file(REMOVE_RECURSE "${destination}")
    file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${destination}")
    file(TOUCH "${destination}/.extracted")
  endif()
  # Most tarballs hold one folder, package-version; some hold the files.
  file(GLOB top LIST_DIRECTORIES true "${destination}/*-*")
  if(NOT top)
    set(top "${destination}")
  endif()
  set(${out_dir} "${top}" PARENT_SCOPE)
endfunction()
