# The tarballs that Debian 12 lacks (a row's Lua, LuaRocks), each the tree
# of a tag of its own git repository as `git archive --prefix=<name>/`
# packs it: found in LUA_TARBALLS, or else in the cache TARBALL_CACHE,
# where the configure fetches it once, from a URL of its own (a cache
# variable, the repository's archive of the tag by default), where
# UTIL_WINDOWS_FETCH_TARBALLS is on: the trees of the Makefile have it on;
# a plain configure, and every configure that a test makes, fetch nothing.
#
# A file is used only where its SHA-256, or that of the tar stream inside
# its gzip, is the one its row names: git archive gives the same tar for a
# commit and a prefix, whatever gzip packed it. A fetched file that matches
# neither is deleted. The fetches of one configure take TARBALL_FETCH_SECONDS
# in all at most; each says in one line that it starts, and in one how it
# ended: where it failed, the line that says what is left out, why and how
# to make the file (tarball_or_left_out()). A fetch that failed is not
# tried again by another tree for ten minutes (its .failed file in the
# cache says why), so that a clone with no network spends that time once,
# whichever trees it configures side by side, and says why once.
include_guard(GLOBAL)
get_filename_component(tarball_shared "${CMAKE_CURRENT_LIST_DIR}/../../shared/sources" ABSOLUTE)
set(LUA_TARBALLS "${tarball_shared}" CACHE PATH
  "Folder holding the Lua tarballs that Debian does not package")
get_filename_component(tarball_default_cache "${CMAKE_CURRENT_LIST_DIR}/../build-tarballs" ABSOLUTE)
set(TARBALL_CACHE "${tarball_default_cache}" CACHE PATH
  "Folder where the configure keeps the tarballs it fetched")
option(UTIL_WINDOWS_FETCH_TARBALLS "Fetch the missing tarballs that Debian lacks" OFF)
set(TARBALL_FETCH_SECONDS 30 CACHE STRING
  "How long the fetches of the missing tarballs may take, in all, in seconds")
set(tarball_retry_after 600)  # seconds before a failed fetch is tried again

# tarball_matches(FILE SHA256 TAR_SHA256 OUT OUT_FOUND): OUT is TRUE where
# FILE's SHA-256 is SHA256, or else that of the tar stream its gzip holds is
# TAR_SHA256 (read through a pipe, so that nothing is written beside a
# file of a read-only LUA_TARBALLS); OUT_FOUND says what FILE's sums are.
function(tarball_matches file sha256 tar_sha256 out out_found)
  file(SHA256 "${file}" sum)
  set(${out} FALSE PARENT_SCOPE)
  set(${out_found} "SHA-256 ${sum}" PARENT_SCOPE)
  if(sum STREQUAL sha256)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND gzip -dc "${file}" COMMAND sha256sum
    OUTPUT_VARIABLE tar_sum RESULTS_VARIABLE results ERROR_QUIET)
  string(REGEX MATCH "^[0-9a-f]+" tar_sum "${tar_sum}")
  if(NOT results STREQUAL "0;0")
    set(tar_sum "")
  endif()
  if(tar_sum AND tar_sum STREQUAL tar_sha256)
    set(${out} TRUE PARENT_SCOPE)
  endif()
  if(tar_sum)
    set(${out_found} "SHA-256 ${sum}, of its tar ${tar_sum}" PARENT_SCOPE)
  else()
    set(${out_found} "SHA-256 ${sum}, and no gzip" PARENT_SCOPE)
  endif()
endfunction()

# tarball_hand_made(NAME REPOSITORY TAG OUT): how to make NAME by hand from
# the tag TAG of the git repository REPOSITORY, into LUA_TARBALLS.
function(tarball_hand_made name repository tag out)
  string(REGEX REPLACE "\\.tar\\.gz$" "" top "${name}")
  set(${out} "git clone --bare --branch ${tag} ${repository} ${top}.git && git -C ${top}.git \
archive --format=tar --prefix=${top}/ ${tag} | gzip -n > ${LUA_TARBALLS}/${name}" PARENT_SCOPE)
endfunction()

# find_tarball(NAME SHA256 TAR_SHA256 URL OUT OUT_WHY OUT_SAID): the path
# of the tarball NAME: LUA_TARBALLS' file (checked where it is unpacked), or
# the cache's (which a tree without the fetch takes too: the one of another
# folder that builds the same sources), fetched from URL where it is not
# there yet, the fetch is on and URL is not empty. OUT is empty where there
# is none, and OUT_WHY then says why; OUT_SAID is TRUE where that is a
# fetch that failed before (in this configure or another), whose configure
# said why, and OUT_WHY says only that.
function(find_tarball name sha256 tar_sha256 url out out_why out_said)
  set(${out} "" PARENT_SCOPE)
  set(${out_said} FALSE PARENT_SCOPE)
  if(EXISTS "${LUA_TARBALLS}/${name}")
    set(${out} "${LUA_TARBALLS}/${name}" PARENT_SCOPE)
    return()
  endif()
  set(cached "${TARBALL_CACHE}/${name}")
  set(why "no ${name} in ${LUA_TARBALLS}")
  set(fetch FALSE)
  if(UTIL_WINDOWS_FETCH_TARBALLS AND url)
    set(fetch TRUE)  # under the cache's lock, which other trees wait for
    file(MAKE_DIRECTORY "${TARBALL_CACHE}")
    file(LOCK "${TARBALL_CACHE}/.lock" GUARD FUNCTION TIMEOUT 600)
  endif()
  if(EXISTS "${cached}")
    tarball_matches("${cached}" ${sha256} "${tar_sha256}" matches found)
    if(matches)
      set(${out} "${cached}" PARENT_SCOPE)
      return()
    elseif(fetch)
      file(REMOVE "${cached}")
    endif()
  endif()
  if(NOT UTIL_WINDOWS_FETCH_TARBALLS)
    set(${out_why} "${why}" PARENT_SCOPE)
    return()
  elseif(NOT url)
    set(${out_why} "${why}, and no URL to fetch it from" PARENT_SCOPE)
    return()
  endif()
  string(TIMESTAMP now "%s" UTC)
  if(EXISTS "${cached}.failed")
    file(TIMESTAMP "${cached}.failed" failed_at "%s" UTC)
    math(EXPR age "${now} - ${failed_at}")
    if(age LESS tarball_retry_after)
      set(${out_why} "no ${name}, whose fetch failed ${age} s ago (said then; tried \
again after ${tarball_retry_after} s)" PARENT_SCOPE)
      set(${out_said} TRUE PARENT_SCOPE)
      return()
    endif()
  endif()
  # The time left of this configure's fetches.
  get_property(deadline GLOBAL PROPERTY tarball_fetch_deadline)
  if(NOT deadline)
    math(EXPR deadline "${now} + ${TARBALL_FETCH_SECONDS}")
    set_property(GLOBAL PROPERTY tarball_fetch_deadline ${deadline})
  endif()
  math(EXPR seconds "${deadline} - ${now}")
  if(seconds LESS 1)
    set(${out_why} "${why}, and this configure's ${TARBALL_FETCH_SECONDS} s of fetching \
were spent" PARENT_SCOPE)
    return()
  endif()
  message(STATUS "Fetching ${name} from ${url}, for at most ${seconds} s")
  file(DOWNLOAD "${url}" "${cached}.part" TIMEOUT ${seconds} STATUS status LOG log)
  list(GET status 0 code)
  if(NOT code EQUAL 0)
    list(GET status 1 text)
    string(REGEX MATCHALL "HTTP/[0-9.]+ [0-9]+" answers "${log}")
    if(answers)
      list(GET answers -1 answer)
      string(APPEND text ", ${answer}")
    endif()
    file(REMOVE "${cached}.part")
    set(failure "its fetch failed: ${text} (${code})")
    file(WRITE "${cached}.failed" "${failure}")
    set(${out_why} "${why}, and ${failure}" PARENT_SCOPE)
    return()
  endif()
  tarball_matches("${cached}.part" ${sha256} "${tar_sha256}" matches found)
  if(NOT matches)
    file(REMOVE "${cached}.part")
    set(failure "the file fetched has ${found}, not the SHA-256 ${sha256} \
nor the tar's ${tar_sha256}: deleted")
    file(WRITE "${cached}.failed" "${failure}")
    set(${out_why} "${why}, and ${failure}" PARENT_SCOPE)
    return()
  endif()
  file(RENAME "${cached}.part" "${cached}")
  file(REMOVE "${cached}.failed")
  message(STATUS "Fetched ${name} into ${TARBALL_CACHE}: ${found}")
  set(${out} "${cached}" PARENT_SCOPE)
endfunction()

# tarball_or_left_out(NAME SHA256 TAR_SHA256 URL REPOSITORY TAG USE OUT):
# find_tarball()'s path of NAME, the tree of the tag TAG of REPOSITORY; or
# "", and then one line that USE is left out: why, and how to add the file,
# where this is the first to meet its absence; and less, where a fetch that
# failed before said that (in the trees that the Makefile configures side by
# side, the first tree's fetch).
function(tarball_or_left_out name sha256 tar_sha256 url repository tag use out)
  find_tarball(${name} ${sha256} ${tar_sha256} "${url}" tarball why said)
  set(${out} "${tarball}" PARENT_SCOPE)
  if(tarball)
    return()
  elseif(said)
    message(STATUS "${use} left out: ${why}")
    return()
  endif()
  tarball_hand_made(${name} ${repository} ${tag} by_hand)
  message(STATUS "${use} left out: ${why}; put it there (SHA-256 ${sha256}), or name its "
    "folder with -DLUA_TARBALLS=, and configure again; to make it from its own repository: "
    "${by_hand}")
endfunction()
