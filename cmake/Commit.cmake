# UTIL_WINDOWS_COMMIT: the commit the sources come from, which the zips'
# READMEs and the module DLL's version resource name, or "unknown" outside
# a git checkout. Configuring runs again when HEAD moves, so that the name
# never goes stale in a tree that is only built again.
#
# UTIL_WINDOWS_DATED: the command prefix that gives the zips and rocks the
# time of their entries, SOURCE_DATE_EPOCH (tools/make_zip.py): the one set
# where CMake configures, or else the commit's. It is part of their
# commands, so that they are made again when it moves, and only then.
# The rule is tools/make_zip.py's, written here again: a rock's copy of
# the sources, which configures this too, has no tools/.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse HEAD
  OUTPUT_VARIABLE UTIL_WINDOWS_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE git_result ERROR_QUIET)
if(NOT git_result EQUAL 0)
  set(UTIL_WINDOWS_COMMIT unknown)
endif()
# HEAD is in the checkout's own git folder; the branches and packed-refs
# are in the common one, which is another folder in a worktree
# (git worktree add): a commit there moves only the branch's file.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --git-dir --git-common-dir
  OUTPUT_VARIABLE git_dirs OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
string(REPLACE "\n" ";" git_dirs "${git_dirs}")
list(LENGTH git_dirs git_dir_count)
if(git_dir_count EQUAL 2)
  list(GET git_dirs 0 git_dir)
  list(GET git_dirs 1 common_dir)
  get_filename_component(git_dir ${git_dir} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  get_filename_component(common_dir ${common_dir} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} symbolic-ref -q HEAD
    OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  foreach(file ${git_dir}/HEAD ${common_dir}/packed-refs ${common_dir}/${branch})
    if(EXISTS ${file} AND NOT IS_DIRECTORY ${file})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    endif()
  endforeach()
endif()
set(commit_time $ENV{SOURCE_DATE_EPOCH})
if(NOT commit_time)
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT commit_time MATCHES "^[0-9]+$")
  set(commit_time 315532800)  # 1980-01-01, the earliest time a zip holds
endif()
set(UTIL_WINDOWS_DATED ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${commit_time})
