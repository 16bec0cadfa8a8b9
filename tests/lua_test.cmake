# lua_test(SCRIPT ...): one row of scripts.cmake, made into a test for each
# of its hosts that this tree serves, through add_<host>_lua_test().
set(lua_test_dir ${CMAKE_CURRENT_LIST_DIR})
if(CMAKE_SCRIPT_MODE_FILE)  # checks/bad_row.cmake
  file(GLOB resolv_fixtures ${lua_test_dir}/fixtures/*.conf)
else()
  file(GLOB resolv_fixtures CONFIGURE_DEPENDS ${lua_test_dir}/fixtures/*.conf)
endif()
# A row that names a host or a key that no tree knows stops the configure;
# so does a row the kit runs without CHECKS, or with what the kit cannot
# give a script (CHILD, ENV, ARGS, RESOLV_CONF), or that names the windows
# host too, whose tests under Wine the kit then runs itself; and a row of
# the windows host that does not say, in WINE_ONLY, why only Wine can run
# it, and so the kit leaves it out.
set(lua_test_hosts native valgrind windows kit)
function(lua_test script)
  cmake_parse_arguments(PARSE_ARGV 1 row "CHILD" "NAME;RESOLV_CONF;CHECKS;WINE_ONLY"
    "HOSTS;ARGS;HELPERS;ENV")
  list(JOIN ARGN " " row)
  set(row "lua_test(${script} ${row})")
  if(row_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tests/scripts.cmake: ${row}: no such key: ${row_UNPARSED_ARGUMENTS}")
  endif()
  foreach(host ${row_HOSTS})
    if(NOT host IN_LIST lua_test_hosts)
      list(JOIN lua_test_hosts ", " known)
      message(FATAL_ERROR "tests/scripts.cmake: ${row}: no tree knows the host "
        "\"${host}\" (the hosts: ${known})")
    endif()
  endforeach()
  if("kit" IN_LIST row_HOSTS)
    if(NOT row_CHECKS)
      message(FATAL_ERROR "tests/scripts.cmake: ${row}: a row the kit runs says what it "
        "CHECKS, for the kit's README")
    endif()
    foreach(key CHILD ENV ARGS RESOLV_CONF)
      if(row_${key})
        message(FATAL_ERROR "tests/scripts.cmake: ${row}: the kit cannot give a script "
          "${key}: run it on the windows host instead")
      endif()
    endforeach()
    if("windows" IN_LIST row_HOSTS)
      message(FATAL_ERROR "tests/scripts.cmake: ${row}: the kit runs it on every Windows "
        "host, under Wine too: drop the windows host")
    endif()
    set_property(GLOBAL APPEND PROPERTY kit_checks "${script}: ${row_CHECKS}")
  endif()
  if("windows" IN_LIST row_HOSTS AND NOT row_WINE_ONLY)
    message(FATAL_ERROR "tests/scripts.cmake: ${row}: a row of the windows host says why "
      "only Wine can run it, and so the kit leaves it out: WINE_ONLY \"<why>\"")
  endif()
  if(NOT row_NAME)
    set(row_NAME ${script})
  endif()
  # Each case: a name, then the resolv.conf fixture or "-".
  set(cases)
  if(row_RESOLV_CONF STREQUAL "each")
    foreach(fixture ${resolv_fixtures})
      get_filename_component(fixture_name ${fixture} NAME_WE)
      list(APPEND cases resolv.${fixture_name} ${fixture})
    endforeach()
  elseif(row_RESOLV_CONF)
    list(APPEND cases ${row_NAME} ${lua_test_dir}/${row_RESOLV_CONF})
  else()
    list(APPEND cases ${row_NAME} -)
  endif()
  list(TRANSFORM row_ARGS PREPEND ${lua_test_dir}/ REGEX "^fixtures/")
  foreach(host ${row_HOSTS})
    if(NOT COMMAND add_${host}_lua_test)
      continue()
    endif()
    set(rest ${cases})
    while(rest)
      list(POP_FRONT rest name fixture)
      set(command)
      set(arguments ${row_ARGS})
      if(NOT fixture STREQUAL "-")
        set(command sh ${lua_test_dir}/helpers/with_resolv_conf.sh ${fixture})
      endif()
      if(row_RESOLV_CONF STREQUAL "each")
        list(PREPEND arguments ${fixture})
      endif()
      cmake_language(CALL add_${host}_lua_test ${name} ${script} "${row_CHILD}"
        "${command}" "${row_ENV}" "${row_HELPERS}" ${arguments})
    endwhile()
  endforeach()
endfunction()

