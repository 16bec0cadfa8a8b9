# The checks of a Linux build: the install layout, the scm rockspec's range,
# the package version in the documents, the tarballs' fetch, the CI
# workflow, the rows refused, a plain configure, a configure for another
# Lua's lua.h (and the wrong Lua), and `luarocks make` for each Linux
# host's Lua.
#
# Included by tests/CMakeLists.txt after the Linux hosts
# (linux_hosts.cmake, whose native_hosts and host facts it reads) and
# unit.cmake (`embedded`), in a tree that is not sanitized.
# The hosts of the home Lua, which a plain build's module serves; and a
# host of a Lua after it that checks its version (5.3 and later), other
# than the embedded Lua, if the rows have one.
set(home_hosts)
set(checking_modules)
foreach(host ${native_hosts})
  facts(native_${host} program=PROGRAM version=LUA_VERSION modules=MODULES)
  if(version STREQUAL HOME_LUA)
    list(APPEND home_hosts ${program})
  elseif(version VERSION_GREATER_EQUAL 5.3 AND NOT version STREQUAL EMBEDDED_LUA
         AND NOT checking_modules)
    set(checking_modules ${modules})
  endif()
endforeach()
facts(native_lua${HOME_LUA} home_lua=PROGRAM home_modules=MODULES)
facts(native_${embedded} embedded_lua=PROGRAM embedded_include_dir=LUA_INCLUDE_DIR)
add_test(NAME install
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/install.sh ${CMAKE_BINARY_DIR} ${home_hosts})
add_test(NAME rockspec.release
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/release_rockspec.sh ${CMAKE_SOURCE_DIR}
    ${UTIL_WINDOWS_LUA_VERSIONS})
add_test(NAME docs.version
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/version_in_docs.sh ${CMAKE_SOURCE_DIR}
    ${PROJECT_VERSION})
# What the documents say of the Luas, against the rows: each row as
# <version>:<interpreters>:<other runtimes>.
set(row_arguments)
foreach(version ${UTIL_WINDOWS_LUA_VERSIONS})
  lua_row(${version} HOSTS interpreters)
  lua_row(${version} WINDOWS_HOSTS runtimes)
  list(JOIN interpreters "," interpreters)
  list(JOIN runtimes "," runtimes)
  list(APPEND row_arguments "${version}:${interpreters}:${runtimes}")
endforeach()
add_test(NAME docs.rows
  COMMAND ${DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/checks/rows_in_docs.py ${CMAKE_SOURCE_DIR}
    ${row_arguments})
add_test(NAME configure.tarball_fetch
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/tarball_fetch.sh ${CMAKE_SOURCE_DIR})
# The CI workflow as GitHub's schema takes it (workflow/check.sh), by
# action-validator, which npm installs into the tree at the version that
# workflow/package-lock.json pins, and checks against the sums there.
find_program(NPM_PROGRAM npm)
if(NPM_PROGRAM)
  set(validator_dir ${CMAKE_BINARY_DIR}/workflow-check)
  file(MAKE_DIRECTORY ${validator_dir})
  add_custom_command(OUTPUT ${validator_dir}/.installed
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/workflow/package.json
      ${CMAKE_CURRENT_SOURCE_DIR}/workflow/package-lock.json ${validator_dir}/
    COMMAND ${NPM_PROGRAM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch ${validator_dir}/.installed
    WORKING_DIRECTORY ${validator_dir}
    DEPENDS workflow/package.json workflow/package-lock.json
    VERBATIM)
  add_custom_target(workflow_validator ALL DEPENDS ${validator_dir}/.installed)
  add_test(NAME workflow.ci
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/workflow/check.sh
      ${validator_dir}/node_modules/.bin/action-validator
      ${CMAKE_SOURCE_DIR}/.github/workflows/ci.yml)
else()
  add_test(NAME workflow.ci COMMAND sh -c "echo 'NOT RUN the workflow check: no npm \
to install action-validator with (make test installs one)'; exit ${skip_code}")
  set_tests_properties(workflow.ci PROPERTIES SKIP_RETURN_CODE ${skip_code})
endif()
add_test(NAME configure.bad_rows
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/bad_rows.sh ${CMAKE_SOURCE_DIR})
add_test(NAME configure.plain
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/plain_configure.sh ${CMAKE_SOURCE_DIR}
    ${home_lua})
set(checking_case)
if(checking_modules)
  set(checking_case "${checking_modules}|${embedded_lua}|version mismatch")
endif()
add_test(NAME configure.${embedded}
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/lua_version.sh ${CMAKE_SOURCE_DIR}
    ${embedded_include_dir} ${EMBEDDED_LUA} ${embedded_lua}
    "installed|${home_lua}|undefined symbol"
    # lua_pcall, a macro of 5.2 and later, is the first 5.1 function that
    # 5.4 lacks
    "${home_modules}|${embedded_lua}|undefined symbol: lua_pcall"
    ${checking_case})
# For each host, `luarocks make` for its Lua; for each Lua built here, whose
# lua.h Debian has not, a configure for that lua.h, and one without its
# tarball and one with a tarball of other bytes.
foreach(host ${native_hosts})
  facts(native_${host} program=PROGRAM version=LUA_VERSION include_dir=LUA_INCLUDE_DIR
    built_here=BUILT_HERE)
  if(built_here)
    add_test(NAME configure.${host}
      COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/lua_version.sh ${CMAKE_SOURCE_DIR}
        ${built_here} ${version} ${program})
    add_test(NAME configure.${host}_tarball
      COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/lua_tarballs.sh ${CMAKE_SOURCE_DIR}
        ${LUA_TARBALL_${version}})
  endif()
  add_test(NAME rock.${host}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/rock.sh ${CMAKE_SOURCE_DIR}
      ${version}=${program}=${include_dir})
  set_tests_properties(rock.${host} PROPERTIES SKIP_RETURN_CODE ${skip_code})
  # A Lua that Debian lacks, with the LuaRocks that Debian lacks, run on
  # Debian's embedded Lua; without it, Debian's.
  if(built_here)
    luarocks_tarball(luarocks_tree "LuaRocks ${LUAROCKS_RELEASE} in rock.${host}")
    if(luarocks_tree)
      set_tests_properties(rock.${host} PROPERTIES ENVIRONMENT
        "LUAROCKS_SOURCES=${luarocks_tree}/src;LUAROCKS_LUA=${embedded_lua}")
    endif()
  endif()
endforeach()
