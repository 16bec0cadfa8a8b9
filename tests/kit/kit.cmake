# The test kit of each row's release zip (kit/README.txt says what it is):
# its build, its plan and its own check (check.sh). tests/CMakeLists.txt
# includes this after windows_environment.cmake (Wine, ptyrun, the builders)
# and before it makes the hosts (windows_hosts.cmake, which take
# kit_unpacked(), lua_licence() and the console counts), and calls
# add_test_kits() once the hosts and the rows are read.
set(kit_dir ${CMAKE_CURRENT_LIST_DIR})

# The kit's check, check.sh, runs the kit through the pseudo-terminal driver
# (its time limit is ptyrun_timeout, tests/CMakeLists.txt), and reads the
# kit's testing.lua with HOST_LUA. The kit's runs without a console have a
# prefix of their own (add_test_kit()).
set(kit_check_environment "PTYRUN=${ptyrun}" "PTYRUN_TIMEOUT=${ptyrun_timeout}"
  "HOST_LUA=${HOST_LUA}")

add_wine_prefix(wine_kit_no_console OVERRIDE ${WINE_NATIVE_DNSAPI})

# The kit's runner of its hosts' programs, within a time bound, and what the
# driver asks of Windows itself (kit_run.cpp); the bound, in seconds, is
# plan.txt's program_seconds.
add_executable(kit_run ${kit_dir}/kit_run.cpp)
target_compile_options(kit_run PRIVATE -Wall -Wextra)
target_compile_definitions(kit_run PRIVATE _WIN32_WINNT=0x0600 UNICODE)
target_link_options(kit_run PRIVATE ${test_program_options})
# A module DLL that crashes or hangs, which the kit's check plants.
add_library(kit_bad_module SHARED ${kit_dir}/bad_module.cpp)
target_compile_options(kit_bad_module PRIVATE -Wall -Wextra)
target_link_options(kit_bad_module PRIVATE ${test_program_options})
set_target_properties(kit_bad_module PROPERTIES PREFIX "" OUTPUT_NAME windows
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/kit-bad-module)

# kit_unpacked(VERSION OUT): the folder of the row's test kit as it unpacks,
# which add_test_kit() unpacks from the kit's zip once it is made: the
# scripts' tests run its files, as shipped.
function(kit_unpacked version out)
  facts(zip_lua${version} kit_folder=KIT_FOLDER)
  set(${out} ${CMAKE_BINARY_DIR}/kit/lua${version}/unpacked/${kit_folder} PARENT_SCOPE)
endfunction()

# The Lua licence of a row, as its lua.h states it, for the kit's notices.
function(lua_licence lua out)
  facts(${lua} sources=LUA_SOURCES)
  file(READ ${sources}/lua.h text)
  string(FIND "${text}" "* Copyright (C) 1994" start REVERSE)
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "SOFTWARE." end REVERSE)
  math(EXPR length "${end} + 7")
  string(SUBSTRING "${text}" 2 ${length} text)
  string(REGEX REPLACE "\n\\* ?" "\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# wrap_lines(TEXT OUT [FIRST REST]): TEXT in lines of at most 76 characters
# for the kit's README, the first behind FIRST and the rest behind REST: by
# default an item of its lists, ending in ";", behind "- " and two spaces.
function(wrap_lines text out)
  set(first "-")
  set(rest " ")
  set(end ";")
  if(ARGC GREATER 2)
    set(first "${ARGV2}")
    set(rest "${ARGV3}")
    set(end "")
  endif()
  string(REGEX MATCHALL "[^ \n]+" words "${text}")
  set(result "${first}")
  set(line "${first}")
  foreach(word ${words})
    set(space " ")
    if(line STREQUAL "")
      set(space "")
    endif()
    string(LENGTH "${line}${space}${word}" length)
    if(length GREATER 76)
      string(APPEND result "\n${rest}")
      set(line "${rest}")
      set(space " ")
      if(rest STREQUAL "")
        set(space "")
      endif()
    endif()
    string(APPEND result "${space}${word}")
    string(APPEND line "${space}${word}")
  endforeach()
  set(${out} "${result}${end}" PARENT_SCOPE)
endfunction()

# The kit's counts, from their one home, kit/plan.txt: kit_plan_value(NAME
# OUT) is the value of its line "NAME = <value>".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kit_dir}/plan.txt)
function(kit_plan_value name out)
  file(STRINGS ${kit_dir}/plan.txt line REGEX "^${name} = ")
  if(NOT line MATCHES "^${name} = (.+)$")
    message(FATAL_ERROR "tests/kit/plan.txt: no line \"${name} = <value>\"")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
# The driver's own groups, "<group>:<count> ...", as kit.lua's own_plan,
# and their sum.
kit_plan_value(own_plan driver_plan)
if(NOT driver_plan MATCHES "^([a-z_]+:[0-9]+ )*[a-z_]+:[0-9]+$")
  message(FATAL_ERROR "tests/kit/plan.txt: own_plan is not \"<group>:<count> ...\"")
endif()
string(REPLACE " " ", " driver_plan "${driver_plan}")
string(REPLACE ":" " = " driver_plan "${driver_plan}")
string(REGEX MATCHALL "[0-9]+" driver_counts "${driver_plan}")
set(driver_total 0)
foreach(count ${driver_counts})
  math(EXPR driver_total "${driver_total} + ${count}")
endforeach()
kit_plan_value(program_seconds KIT_PROGRAM_SECONDS)
# The console rows' count, which windows_tests.cpp is built with
# (tests/windows_hosts.cmake).
kit_plan_value(console_checks_integers console_plan_integers)
kit_plan_value(console_checks_fractions console_plan_fractions)
# The kit's plan, known when it is built, so that every report ends with its
# whole count, however early a run stops. kit_host_plan(HOST OUT_ENTRY
# OUT_TOTAL): HOST's entries of kit.lua (plan, the count of each group it
# runs but the driver's own, and not_run, the scripts that its build says
# it has nothing to check with, each with the reason, from its
# NO_<SCRIPT>), and the sum. Each script's count is what it gives t.plan
# on that host (kit/plan.lua, run by Debian's lua5.1, HOST_LUA).
function(kit_host_plan host out_entry out_total)
  facts(host_${host} version=LUA_VERSION interpreter=INTERPRETER host_env=ENVIRONMENT)
  set(kind)
  if(interpreter MATCHES "luajit")
    set(kind jit)
  endif()
  set(console ${console_plan_fractions})
  if(version VERSION_GREATER_EQUAL 5.3)
    set(console ${console_plan_integers})
  endif()
  set(plan "console = ${console}")
  math(EXPR total "${driver_total} + ${console}")
  set(not_run)
  foreach(script ${kit_scripts})
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/lua/${script}.lua)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    execute_process(COMMAND ${HOST_LUA} ${CMAKE_CURRENT_SOURCE_DIR}/kit/plan.lua ${file}
        "Lua ${version}" ${kind}
      OUTPUT_VARIABLE count ERROR_VARIABLE why RESULT_VARIABLE failed)
    if(failed OR NOT count MATCHES "^[0-9]+$")
      message(FATAL_ERROR "The kit's plan for ${host}: ${why}")
    endif()
    string(APPEND plan ", ${script} = ${count}")
    math(EXPR total "${total} + ${count}")
    string(TOUPPER "NO_${script}=" variable)
    foreach(entry ${host_env})
      if(entry MATCHES "^${variable}(.*)$")
        string(APPEND not_run " ${script} = \"${CMAKE_MATCH_1}\",")
      endif()
    endforeach()
  endforeach()
  set(${out_entry} "plan = { ${plan} }, not_run = {${not_run} }" PARENT_SCOPE)
  set(${out_total} ${total} PARENT_SCOPE)
endfunction()
# add_test_kit(VERSION): the test kit of the release zip of that row,
# dist/<its folder>-tests.zip: that zip's folder as it ships, the row's
# hosts with their test programs, the kit's rows of scripts.cmake, and
# run-tests.cmd. What it runs, and how, is in kit/README.txt. Each host
# goes in its KIT_FOLDER, with its interpreter, its Lua DLL,
# windows_tests.exe and KIT_EXTRA. wine.kit.lua<version>.console runs it
# from the zip, through Wine's cmd, as check.sh does; the kit of the first
# row runs in every other scenario that check.sh lists too, which test the
# driver that every kit shares. (Each script the kit runs is also a test of
# its own on each host: add_kit_lua_test(), tests/windows_environment.cmake.)
function(add_test_kits)
  get_property(kit_scripts GLOBAL PROPERTY kit_scripts)
  get_property(kit_files GLOBAL PROPERTY kit_files)
  get_property(kit_checks GLOBAL PROPERTY kit_checks)
  list(REMOVE_DUPLICATES kit_files)
  list(JOIN kit_scripts "\", \"" kit_script_list)
  set(KIT_SCRIPT_CHECKS)
  foreach(checks ${kit_checks})
    wrap_lines("${checks}" lines)
    string(APPEND KIT_SCRIPT_CHECKS "${lines}\n")
  endforeach()
  # check.sh's scenarios.
  kit_plan_value(scenarios kit_scenarios)
  string(REPLACE " " ";" kit_scenarios "${kit_scenarios}")
  foreach(version ${windows_luas})
    add_test_kit(${version})
  endforeach()
  # run-kits.cmd, which a Windows CI runner runs on the kits
  # (CONTRIBUTING.md), judging made-up kits' reports.
  facts(lua${first_lua} first_folder=LUA_FOLDER)
  list(GET windows_hosts 0 first_host)
  wine_test(wine.kit.runner_verdicts wine_${first_host} ENVIRONMENT ${kit_check_environment}
    COMMAND sh ${kit_dir}/run_kits_check.sh ${WINE_LOADER} verdicts ${first_folder})
endfunction()
function(add_test_kit version)
  set(zip zip_lua${version})
  facts(${zip} package_folder=PACKAGE_FOLDER kit_folder=KIT_FOLDER package_entries=ENTRIES
    zip_file=ZIP_FILE LUA_VERSION=LUA_VERSION LUA_DLL=LUA_DLL)
  facts(lua${version} hosts=LUA_HOSTS)
  script_environment_for(kit:${package_folder} KIT_ENVIRONMENT)
  set(kit_zip ${CMAKE_BINARY_DIR}/dist/${kit_folder}.zip)
  set(out ${CMAKE_BINARY_DIR}/kit/lua${LUA_VERSION})
  set(entries)
  set(depends)
  set(host_list)
  set(KIT_HOST_NOTICES)
  set(readme_hosts)
  set(KIT_EXTRA_LICENCES)
  set(test_programs)
  set(kit_total 0)
  foreach(host ${hosts})
    facts(host_${host} INTERPRETER=INTERPRETER FOLDER=FOLDER KIT_FOLDER=KIT_FOLDER DEPENDS=DEPENDS
      KIT_EXTRA=KIT_EXTRA NOTICE=NOTICE LICENCE=LICENCE host_dll=LUA_DLL readme=KIT_README)
    list(APPEND readme_hosts "${readme}")
    get_filename_component(exe ${INTERPRETER} NAME)
    list(APPEND entries ${KIT_FOLDER}/${exe}=${INTERPRETER}
      ${KIT_FOLDER}/${host_dll}=${FOLDER}/${host_dll}
      ${KIT_FOLDER}/windows_tests.exe=${FOLDER}/windows_tests.exe
      ${KIT_EXTRA})
    list(APPEND depends ${DEPENDS})
    string(APPEND KIT_HOST_NOTICES "${NOTICE}")
    string(APPEND KIT_EXTRA_LICENCES "${LICENCE}")
    list(APPEND test_programs "${KIT_FOLDER}\\windows_tests.exe")
    kit_host_plan(${host} host_plan host_total)
    math(EXPR kit_total "${kit_total} + ${host_total}")
    string(APPEND host_list "  { folder = \"${KIT_FOLDER}\", exe = \"${exe}\", dll = \"${host_dll}\",
    ${host_plan} },\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out}/kit.lua CONTENT "-- What the kit runs: the hosts, and the scripts on each host, in order;
-- each host's plan, the count of checks of each of its groups; the
-- driver's own groups' counts, on every host; the Lua of the kit; the
-- seconds each program has to end; and the total.
return {
  own_plan = { ${driver_plan} },
  lua_version = \"Lua ${LUA_VERSION}\",
  program_seconds = ${KIT_PROGRAM_SECONDS},
  hosts = {
${host_list}  },
  scripts = { \"${kit_script_list}\" },
  total = ${kit_total},
}
")
  # The README's hosts, "A," "A, and B," or "A, B, and C,", and how many.
  list(LENGTH hosts host_count)
  list(POP_BACK readme_hosts last_host)
  list(JOIN readme_hosts ", " host_text)
  if(readme_hosts)
    string(APPEND host_text ", and ")
  endif()
  wrap_lines("${host_text}${last_host}," KIT_HOSTS "" "")
  set(KIT_ON_HOSTS "")
  if(host_count EQUAL 2)
    set(KIT_ON_HOSTS ", with both hosts")
  elseif(host_count GREATER 2)
    set(KIT_ON_HOSTS ", with all ${host_count} hosts")
  endif()
  list(JOIN test_programs ", " KIT_TEST_PROGRAMS)
  configure_file(kit/run-tests.cmd.in ${out}/run-tests.cmd @ONLY)
  configure_readme(${CMAKE_CURRENT_SOURCE_DIR}/kit/README.txt ${out}/README.txt)
  configure_file(kit/THIRD-PARTY-NOTICES.txt ${out}/THIRD-PARTY-NOTICES.txt @ONLY)
  list(TRANSFORM package_entries PREPEND ${package_folder}/)
  set(sources kit/run.lua lua/testing.lua ${kit_files})
  set(script_entries tests/kit.lua=${out}/kit.lua)
  foreach(file ${sources})
    get_filename_component(name ${file} NAME)
    list(APPEND script_entries tests/${name}=${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_custom_command(OUTPUT ${kit_zip}
    COMMAND ${UTIL_WINDOWS_DATED} ${DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_zip.py ${kit_zip}
      ${kit_folder} ${CMAKE_SOURCE_DIR}
      run-tests.cmd=${out}/run-tests.cmd
      README.txt=${out}/README.txt
      THIRD-PARTY-NOTICES.txt=${out}/THIRD-PARTY-NOTICES.txt
      ${package_entries} ${entries}
      tools/dns_adapters.exe=$<TARGET_FILE:dns_adapters>
      tools/kit_run.exe=$<TARGET_FILE:kit_run>
      ${KIT_ENVIRONMENT_FILES}
      ${script_entries}
    DEPENDS ${zip} ${zip_file} ${depends} dns_control dns_adapters kit_run fake_dnsapi
      kit/run-tests.cmd.in kit/README.txt kit/THIRD-PARTY-NOTICES.txt ${sources}
      ${out}/kit.lua
    VERBATIM)
  add_custom_target(kit_zip_lua${version} ALL DEPENDS ${kit_zip})
  add_dependencies(dist kit_zip_lua${version})
  dist_output(${kit_zip})
  set(scenarios console)
  if(version STREQUAL first_lua)
    set(scenarios ${kit_scenarios})
  endif()
  # Another row's Lua, which the check puts in the first host's place.
  list(GET windows_luas -1 other_lua)
  facts(lua${other_lua} other_lua_folder=LUA_FOLDER)
  # The kit unpacked, whose files the scripts' tests run (kit_unpacked()).
  kit_unpacked(${version} unpacked)
  get_filename_component(unpack_folder ${unpacked} DIRECTORY)
  add_custom_command(OUTPUT ${unpack_folder}/.unpacked
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${unpack_folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${unpack_folder}
    COMMAND ${CMAKE_COMMAND} -E chdir ${unpack_folder} ${CMAKE_COMMAND} -E tar xf ${kit_zip}
    COMMAND ${CMAKE_COMMAND} -E touch ${unpack_folder}/.unpacked
    DEPENDS ${kit_zip}
    VERBATIM)
  add_custom_target(kit_unpacked_lua${version} ALL DEPENDS ${unpack_folder}/.unpacked)
  # The runs of a whole kit go to the hosts' prefixes in turn: in one prefix
  # for them all, its server was busy all the time while they ran, and they
  # waited on it. Wine now and then fails to start a console program from a
  # kit run without a console while another kit run goes on in the prefix
  # (seen three times in about fifteen runs, and once as a hang of both):
  # that run has a prefix of its own.
  list(LENGTH windows_hosts prefix_count)
  foreach(scenario ${scenarios})
    if(scenario STREQUAL "no_console")
      set(prefix wine_kit_no_console)
    else()
      get_property(turn GLOBAL PROPERTY kit_prefix_turn)
      math(EXPR turn "(0${turn} + 1) % ${prefix_count}")
      set_property(GLOBAL PROPERTY kit_prefix_turn ${turn})
      list(GET windows_hosts ${turn} host)
      set(prefix wine_${host})
    endif()
    wine_test(wine.kit.lua${version}.${scenario} ${prefix} ENVIRONMENT ${kit_check_environment}
      "OTHER_WIDTH_DLL=${OTHER_WIDTH_TREE}/lua${version}/util/windows.dll"
      "BAD_MODULE_DLL=$<TARGET_FILE:kit_bad_module>" "OTHER_LUA=${other_lua_folder}"
      COMMAND sh ${kit_dir}/check.sh ${WINE_LOADER} ${kit_zip}
        ${zip_file} ${host_count} ${scenario})
  endforeach()
  # And on this kit, where it has a lua-ucrt host, with our UCRT Lua in that
  # host's place, as the runner runs it with the Lua its Visual C++ built:
  # named, as the runner names it, by the end of its folder's name.
  string(REGEX MATCH "-lua${version}-.*$" kit_ending ${kit_folder})
  foreach(host ${hosts})
    facts(host_${host} host_kit_folder=KIT_FOLDER host_folder=FOLDER)
    if(host_kit_folder STREQUAL "lua-ucrt")
      wine_test(wine.kit.lua${version}.runner_host wine_${host}
        ENVIRONMENT ${kit_check_environment}
        COMMAND sh ${kit_dir}/run_kits_check.sh ${WINE_LOADER} host ${host_folder}
          ${unpack_folder} ${kit_ending})
    endif()
  endforeach()
endfunction()

