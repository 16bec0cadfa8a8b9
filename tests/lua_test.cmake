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

# A script's environment, built the same way in every tree from the tree's
# list script_environment, whose entries are VARIABLE|IN_KIT|HERE[|shipped]:
# HERE is the value for ctest, where <modules> is the host's MODULES folder
# and <defaults> the ";;" that adds Lua's default path; IN_KIT is a path in
# the test kit's folder, where <package> is the kit's package folder, or
# empty for a variable the kit does not set; a shipped file HERE goes into
# the kit at IN_KIT. A VARIABLE=VALUE entry is the same in both.
# script_environment_for(WHERE OUT [KIT_ROOT]): for ctest (WHERE a host's
# MODULES folder) the environment as a list, where a shipped file is the
# copy at IN_KIT in the unpacked kit KIT_ROOT, if given; for the kit (WHERE
# "kit:<package>") run-tests.cmd's lines that set it, and in OUT_FILES the
# kit's entries, IN_KIT=HERE, of the files it ships.
function(script_environment_for where out)
  set(kit_root "${ARGV2}")
  set(result)
  set(files)
  foreach(entry ${script_environment})
    if(entry MATCHES "^([^|=]*)\\|([^|]*)\\|([^|]*)(\\|shipped)?$")
      set(variable ${CMAKE_MATCH_1})
      set(in_kit ${CMAKE_MATCH_2})
      set(here ${CMAKE_MATCH_3})
      if(CMAKE_MATCH_4)
        list(APPEND files "${in_kit}=${here}")
      endif()
      if(where MATCHES "^kit:(.*)$")
        if(in_kit)
          string(REPLACE "<package>" "${CMAKE_MATCH_1}" in_kit "${in_kit}")
          string(REPLACE "/" "\\" in_kit "${in_kit}")
          string(APPEND result "set \"${variable}=%KIT%\\${in_kit}\"\n")
        endif()
      else()
        # The escaped ";;" stays one value through list(APPEND) and the
        # quoted lists below, and reaches the test's ENVIRONMENT whole.
        if(CMAKE_MATCH_4 AND kit_root)
          set(here "${kit_root}/${in_kit}")
        endif()
        string(REPLACE "<modules>" "${where}" here "${here}")
        string(REPLACE "<defaults>" "\\;\\;" here "${here}")
        list(APPEND result "${variable}=${here}")
      endif()
    elseif(where MATCHES "^kit:")
      string(APPEND result "set \"${entry}\"\n")
    else()
      list(APPEND result "${entry}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
  set(${out}_FILES "${files}" PARENT_SCOPE)
endfunction()

# host_environment(TARGET OUT [VARIABLE=VALUE...]): a script's environment
# for ctest on the host whose facts TARGET carries (MODULES, ENVIRONMENT,
# the host's own, and on Windows KIT_ROOT, its row's unpacked kit), with the
# row's own entries last.
function(host_environment target out)
  facts(${target} modules=MODULES host_env=ENVIRONMENT kit_root=KIT_ROOT)
  if(NOT kit_root)
    set(kit_root)
  endif()
  script_environment_for(${modules} env "${kit_root}")
  list(APPEND env ${host_env} ${ARGN})
  set(${out} "${env}" PARENT_SCOPE)
endfunction()
