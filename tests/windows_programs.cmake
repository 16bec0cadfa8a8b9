# The Windows test programs' tests, windows_tests.exe on each Windows host
# (windows_hosts.cmake): the console on screen buffers of a terminal's
# console; the scripted DNS client, and one without DnsQueryConfig, as the
# system's, each in its Wine prefix (windows_environment.cmake).
foreach(host ${windows_hosts})
  facts(host_${host} folder=FOLDER)
  set(tests ${folder}/windows_tests.exe)
  host_environment(host_${host} env)
  wine_test(wine.${host}.console_buffers wine_${host} ENVIRONMENT ${env}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/helpers/on_terminal.sh ${WINE_LOADER} ${tests} console)
  wine_test(wine_dns.${host}.scripted wine_dns ENVIRONMENT ${env}
    COMMAND ${WINE_LOADER} ${tests} dns)
  wine_test(wine_nodns.${host}.without_query wine_nodns ENVIRONMENT ${env}
    COMMAND ${WINE_LOADER} ${tests} dns_without_query)
endforeach()
