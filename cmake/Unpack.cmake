# unpack_once(TARBALL DESTINATION STAMP OUT): TARBALL unpacked into the
# folder DESTINATION, emptied first, unless DESTINATION/.unpacked already
# holds the text STAMP (what was unpacked, and how); OUT is TRUE where it
# unpacked anew, and the caller then writes STAMP there once it has done
# the rest, so that a configure stopped halfway starts again. A changed
# STAMP unpacks anew.
function(unpack_once tarball destination stamp out)
  set(done "")
  if(EXISTS "${destination}/.unpacked")
    file(READ "${destination}/.unpacked" done)
  endif()
  set(${out} FALSE PARENT_SCOPE)
  if(NOT done STREQUAL stamp)
    file(REMOVE_RECURSE "${destination}")
    file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${destination}")
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()
