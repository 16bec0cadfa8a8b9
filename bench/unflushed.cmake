# cmake -D MODULE=<src/module.cpp> -D OUTPUT=<file> -P unflushed.cmake
# The module's source as it was before set_consolecolor flushed the host's
# io.stdout: the same file without that call, its entry named
# luaopen_unflushed and the table it registers "unflushed", so that a
# benchmark loads it beside the module. Each change is made once; where the
# module's text no longer holds what it changes, this stops and names it.
file(READ "${MODULE}" source)
function(replace_once from to)
  string(FIND "${source}" "${from}" first)
  string(FIND "${source}" "${from}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${MODULE} holds \"${from}\" not once: bench/unflushed.cmake "
      "makes the unflushed set_consolecolor from it, and needs its text again")
  endif()
  string(REPLACE "${from}" "${to}" source "${source}")
  set(source "${source}" PARENT_SCOPE)
endfunction()
replace_once("    flush_written_text(L);\n" "")
replace_once("int luaopen_util_windows(" "int luaopen_unflushed(")
replace_once("register_module(L, \"windows\"," "register_module(L, \"unflushed\",")
file(WRITE "${OUTPUT}" "// Made by bench/unflushed.cmake from src/module.cpp: edit that file.\n${source}")
