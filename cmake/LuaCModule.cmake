# add_lua_c_module(TARGET NAME FOLDER LUA SOURCE...): the Lua C module NAME
# ("mime.core"), built from the SOURCEs as FOLDER/mime/core.dll (core.so),
# where require finds it with FOLDER/?.dll (?.so) on its C path: the one
# way every C module here is built, the shipped ones, LuaSocket's and the
# tests' lfs. LUA is the Lua to build it for: on Windows the Lua DLL (its
# target, or its import library), which it links against, with libgcc
# linked in and the DLL hardened as every DLL here is; on Linux the folder
# of that Lua's lua.h, whose symbols the host gives at run time. The caller
# adds the module's own flags.
function(add_lua_c_module target name folder lua)
  string(REPLACE "." "/" path "${name}")
  get_filename_component(subfolder "${path}" DIRECTORY)
  get_filename_component(base "${path}" NAME)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${base}
    LIBRARY_OUTPUT_DIRECTORY "${folder}/${subfolder}"
    RUNTIME_OUTPUT_DIRECTORY "${folder}/${subfolder}")
  if(WIN32)
    target_link_libraries(${target} PRIVATE ${lua})
    target_link_options(${target} PRIVATE -static-libgcc)
    harden_windows_dll(${target})
  else()
    target_include_directories(${target} PRIVATE ${lua})
  endif()
endfunction()
