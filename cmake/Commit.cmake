# UTIL_WINDOWS_COMMIT: the commit the sources come from, which the zips'
# READMEs and the module DLL's version resource name, or "unknown" outside
# a git checkout. Configuring runs again when HEAD moves, so that the name
# never goes stale in a tree that is only built again.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse HEAD
  OUTPUT_VARIABLE UTIL_WINDOWS_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE git_result ERROR_QUIET)
if(NOT git_result EQUAL 0)
  set(UTIL_WINDOWS_COMMIT unknown)
endif()
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --git-dir
  OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(git_dir)
  get_filename_component(git_dir ${git_dir} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  foreach(file HEAD packed-refs)
    if(EXISTS ${git_dir}/${file})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/${file})
    endif()
  endforeach()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} symbolic-ref -q HEAD
    OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(branch AND EXISTS ${git_dir}/${branch})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/${branch})
  endif()
endif()
