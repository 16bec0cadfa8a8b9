# Windows programs run under Wine, for the tests and `make bench`: one Wine
# prefix for each purpose, inside the build tree.
#
# They run in Wine's loader of this arch (WINE_LOADER_NAME), with the
# wineserver beside it (WINE_SERVER; the tests' scripts find it in
# WINESERVER, the variable Wine itself reads for a server's path). Debian's
# /usr/bin/wine always takes the 32-bit loader, which starts a 64-bit
# program through start.exe: two Wine programs for one, and start.exe
# loads the shell and the fonts (a lua.exe -e that did nothing took 0.14 s
# of CPU so, and 0.04 s in the loader of its arch). For the same reason the
# tests start cmd by its path in this arch's system folder, WINE_CMD: by its
# name alone it too comes through start.exe.
find_program(WINE_LOADER NAMES ${WINE_LOADER_NAME} PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
get_filename_component(wine_folder ${WINE_LOADER} DIRECTORY)
find_program(WINE_SERVER NAMES wineserver PATHS ${wine_folder} NO_DEFAULT_PATH REQUIRED)
set(WINE_CMD "C:/windows/${WINE_SYSTEM_FOLDER}/cmd.exe")

# Windows' search order for dnsapi.dll, which takes a DLL beside the program
# before the system's: Wine prefers its own builtin one unless told so, as
# the test prefixes are, for the planted DLL's checks and the scripted DNS
# client. Where it says nothing of a DLL, Wine loads a placeholder's builtin.
set(WINE_NATIVE_DNSAPI dnsapi=n,b)

# wine_environment(OUT PREFIX [OVERRIDE...]): the environment of a Windows
# program in the Wine prefix PREFIX: no debug output, no display, no Mono or
# Gecko installer, and no winemenubuilder, which each new prefix started to
# write menu entries and file types into the user's home. Each OVERRIDE, a
# WINEDLLOVERRIDES entry such as "dnsapi=n,b", comes before those, in order:
# where two name one DLL, Wine takes the last.
#
# The programs keep the time of Kabul, TZ=AFT-4:30, a form that glibc and
# the Windows C runtime read alike. At every program's start Wine looks for
# the registry's time zone that matches the Unix one, key by key in name
# order, and Afghanistan's is the first key; a UTC machine's is the 51st,
# some 400 requests to the wineserver, half of those of a lua.exe that
# does nothing. Nothing the tests check depends on the local time.
function(wine_environment out prefix)
  set(overrides "mscoree,mshtml,winemenubuilder.exe=")
  if(ARGN)
    list(JOIN ARGN "\\;" own)
    set(overrides "${own}\\;${overrides}")
  endif()
  set(${out} "WINEPREFIX=${prefix}" "WINEDEBUG=-all" "DISPLAY=" "TZ=AFT-4:30"
    "WINEDLLOVERRIDES=${overrides}" "WINESERVER=${WINE_SERVER}" "WINE_CMD=${WINE_CMD}"
    PARENT_SCOPE)
endfunction()
