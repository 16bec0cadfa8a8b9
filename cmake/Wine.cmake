# Windows programs run under Wine, for the tests and `make bench`: one Wine
# prefix for each purpose, inside the build tree.
find_program(WINE_PROGRAM NAMES wine REQUIRED)

# wine_environment(OUT PREFIX [OVERRIDE]): the environment of a Windows
# program in the Wine prefix PREFIX: no debug output, no display, and no
# Mono or Gecko installer. OVERRIDE, a WINEDLLOVERRIDES entry such as
# "dnsapi=n,b", comes first.
function(wine_environment out prefix)
  set(overrides "mscoree,mshtml=")
  if(ARGN)
    set(overrides "${ARGN}\\;${overrides}")
  endif()
  set(${out} "WINEPREFIX=${prefix}" "WINEDEBUG=-all" "DISPLAY="
    "WINEDLLOVERRIDES=${overrides}" PARENT_SCOPE)
endfunction()
