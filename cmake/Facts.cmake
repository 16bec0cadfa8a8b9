# facts(TARGET NAME=FACT...): each FACT property of TARGET as the variable
# NAME in the caller. The rows' Luas (lua<version>), the Windows and Linux
# hosts (host_<name>, native_<name>), the zips and the rocks are targets
# whose properties are their facts; this is how they are read back.
function(facts target)
  foreach(pair ${ARGN})
    if(NOT pair MATCHES "^([A-Za-z_0-9]+)=([A-Z_0-9]+)$")
      message(FATAL_ERROR "facts(${target} ...): \"${pair}\" is not NAME=FACT")
    endif()
    get_target_property(value ${target} ${CMAKE_MATCH_2})
    set(${CMAKE_MATCH_1} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()
