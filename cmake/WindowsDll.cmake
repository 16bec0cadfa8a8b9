# harden_windows_dll(TARGET): the shipped DLLs' header flags, and their debug
# information moved out of the DLL into TARGET's file name plus ".debug",
# beside it in the build tree, linked from the DLL by a debug link.
#
# Flags: ASLR (DYNAMIC_BASE, and HIGH_ENTROPY_VA on x64) and DEP (NX_COMPAT).
# On i686 the DLL registers no SEH handler, which NO_SEH says.
# OS and subsystem versions: the oldest Windows whose kernel32 and msvcrt
# have every function the DLLs import (WINDOWS_OLDEST_*, of
# cmake/WindowsArch.cmake), which the zip's README names.

function(harden_windows_dll target)
  target_link_options(${target} PRIVATE -Wl,--dynamicbase -Wl,--nxcompat
    -Wl,--major-os-version,${WINDOWS_OLDEST_MAJOR}
    -Wl,--minor-os-version,${WINDOWS_OLDEST_MINOR}
    -Wl,--major-subsystem-version,${WINDOWS_OLDEST_MAJOR}
    -Wl,--minor-subsystem-version,${WINDOWS_OLDEST_MINOR})
  if(BITS EQUAL 64)
    target_link_options(${target} PRIVATE -Wl,--high-entropy-va)
  else()
    target_link_options(${target} PRIVATE -Wl,--no-seh)
  endif()
  # objcopy writes a PE timestamp of its own unless SOURCE_DATE_EPOCH says
  # which: 0, as the linker leaves it.
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${objcopy} --strip-all
      --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug $<TARGET_FILE:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
