# The Windows architecture of this tree, decided here alone, from the
# pointer size of the compiler: 32-bit (i686) or 64-bit (x86_64).
#   ARCH                   win32 or win64, as the zips are named
#   BITS                   32 or 64
#   ROCK_ARCH              win32-x86 or win32-x86_64, as LuaRocks 3 names it
#   WINE_SYSTEM_FOLDER     where Wine keeps this arch's system DLLs in a
#                          64-bit prefix: syswow64 or system32
#   WINE_LOADER_NAME       Wine's loader of this arch's programs: wine64 or
#                          wine
#   MINGW_TRIPLET          the cross tools' prefix, i686-w64-mingw32 ...
#   BUILD_HOST_CC          a compiler of this machine whose programs have
#                          the target's pointer size (LuaJIT's build tools)
#   WINDOWS_OLDEST_NAME, _MAJOR, _MINOR
#                          the oldest Windows whose kernel32 and msvcrt have
#                          every function the DLLs import
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ARCH win64)
  set(BITS 64)
  set(ROCK_ARCH win32-x86_64)
  set(WINE_SYSTEM_FOLDER system32)
  set(WINE_LOADER_NAME wine64)
  set(MINGW_TRIPLET x86_64-w64-mingw32)
  set(BUILD_HOST_CC gcc)
  set(WINDOWS_OLDEST_NAME "Windows XP Professional x64 Edition or Windows Server 2003")
  set(WINDOWS_OLDEST_MAJOR 5)
  set(WINDOWS_OLDEST_MINOR 2)
else()
  set(ARCH win32)
  set(BITS 32)
  set(ROCK_ARCH win32-x86)
  set(WINE_SYSTEM_FOLDER syswow64)
  set(WINE_LOADER_NAME wine)
  set(MINGW_TRIPLET i686-w64-mingw32)
  set(BUILD_HOST_CC "gcc -m32")
  set(WINDOWS_OLDEST_NAME "Windows XP")
  set(WINDOWS_OLDEST_MAJOR 5)
  set(WINDOWS_OLDEST_MINOR 1)
endif()
