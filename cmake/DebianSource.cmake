# Third-party sources that the build compiles itself come from Debian's source
# packages: apt downloads them at configure time with a sources list, lists
# folder and cache of its own (the machine's apt settings are read for the
# archive's address only and left as they are), every file is checked
# against the package's .dsc, and dpkg-source unpacks them with Debian's
# patches. The downloads stay in the cache folder, so a later configure
# unpacks again without fetching.
#
#   tyn_debian_source(<package> VERSION <debian version> | UPSTREAM <upstream version>
#                     ORIG_SHA256 <hash> [PATCHES <file>...] [SHARED <folder>]
#                     OUT <variable>)
#
# sets <variable> to the unpacked tree, with the project's own patches
# applied in the order given (patch -p1). With SHARED the downloads and the
# tree go to <package>/ in that folder, which other build folders and clones
# may use at the same time: each tree is kept under a hash of the .dsc and
# the patches, and a lock lets one configure at a time fetch or unpack. VERSION takes that one Debian
# version (an epoch may lead it); UPSTREAM takes whichever Debian revision of
# that upstream release the suite has when it is first fetched, so security
# updates come in while the suite keeps only its newest revision. Either way
# the upstream tarball must have the given hash. The tree is made again
# whenever the revision or a patch changes.

set(TYN_DEPS_CACHE "${CMAKE_BINARY_DIR}/deps" CACHE PATH
  "Where Debian source packages are downloaded and unpacked")
# What build folders and clones share, outside them: $ORVANE_CACHE, else
# orvane/ in the user's cache folder.
if(DEFINED ENV{ORVANE_CACHE} AND NOT "$ENV{ORVANE_CACHE}" STREQUAL "")
  set(tyn_default_cache "$ENV{ORVANE_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(tyn_default_cache "$ENV{XDG_CACHE_HOME}/orvane")
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(tyn_default_cache "$ENV{HOME}/.cache/orvane")
else()
  set(tyn_default_cache "${CMAKE_BINARY_DIR}/shared")
endif()
set(TYN_SHARED_CACHE "${tyn_default_cache}" CACHE PATH
  "Where sources and builds that build folders and clones share are kept")
set(TYN_DEBIAN_SUITE "bookworm" CACHE STRING "The Debian release whose source packages are fetched")
set(TYN_DEBIAN_ARCHIVE "" CACHE STRING
  "The Debian archive to fetch sources from; empty takes the one the machine's apt uses for the suite")

function(tyn_debian_source_fail package message output)
  message(FATAL_ERROR "Could not fetch Debian's source package ${package}: ${message}\n${output}\n"
    "The build needs apt to reach the Debian archive (set TYN_DEBIAN_ARCHIVE to use another one).")
endfunction()

# The archive that the machine's apt takes the suite's binary packages from.
function(tyn_debian_archive out)
  if(TYN_DEBIAN_ARCHIVE)
    set(${out} "${TYN_DEBIAN_ARCHIVE}" PARENT_SCOPE)
    return()
  endif()
  execute_process(
    COMMAND apt-get indextargets --no-release-info --format "$(TARGET_OF) $(RELEASE) $(COMPONENT) $(REPO_URI)"
    OUTPUT_VARIABLE targets ERROR_VARIABLE errors RESULT_VARIABLE result)
  string(REPLACE "\n" ";" targets "${targets}")
  foreach(target ${targets})
    if(target MATCHES "^deb ${TYN_DEBIAN_SUITE} main ([^ ]+)$")
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  tyn_debian_source_fail(archive
    "apt has no source for the main component of ${TYN_DEBIAN_SUITE}" "${errors}")
endfunction()

# Checks every file that the .dsc lists against its SHA-256 there, and sets
# <orig> to the upstream tarball's name among them.
function(tyn_debian_check_dsc package upstream dsc orig)
  get_filename_component(folder "${dsc}" DIRECTORY)
  file(STRINGS "${dsc}" lines)
  set(in_sums FALSE)
  set(checked 0)
  set(found "")
  foreach(line ${lines})
    if(line MATCHES "^Checksums-Sha256:")
      set(in_sums TRUE)
    elseif(in_sums AND line MATCHES "^ ([0-9a-f]+) [0-9]+ ([^ ]+)$")
      set(expected "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      if(NOT EXISTS "${folder}/${name}")
        tyn_debian_source_fail(${package} "${name} is missing" "")
      endif()
      file(SHA256 "${folder}/${name}" actual)
      if(NOT actual STREQUAL expected)
        tyn_debian_source_fail(${package} "${name} does not match its checksum in ${dsc}" "")
      endif()
      foreach(compression gz xz bz2 lzma)
        if(name STREQUAL "${package}_${upstream}.orig.tar.${compression}")
          set(found "${name}")
        endif()
      endforeach()
      math(EXPR checked "${checked} + 1")
    else()
      set(in_sums FALSE)
    endif()
  endforeach()
  if(checked EQUAL 0)
    tyn_debian_source_fail(${package} "${dsc} lists no SHA-256 checksums" "")
  endif()
  if(NOT found)
    tyn_debian_source_fail(${package} "${dsc} lists no upstream tarball of ${upstream}" "")
  endif()
  set(${orig} "${folder}/${found}" PARENT_SCOPE)
endfunction()

# apt's options for the sources list, package lists and cache of the build's
# own. The lists are fetched once a configure, for every package it fetches,
# and removed when the configure ends.
function(tyn_debian_apt options_out update_output_out)
  set(apt "${TYN_DEPS_CACHE}/apt")
  set(options
    -o "Dir::Etc::SourceList=${apt}/sources.list"
    -o "Dir::Etc::SourceParts=${apt}/sources.list.d"
    -o "Dir::State::Lists=${apt}/lists"
    -o "Dir::Cache=${apt}/cache"
    -o "APT::Get::List-Cleanup=false")
  get_property(updated GLOBAL PROPERTY TYN_DEBIAN_APT_UPDATED SET)
  if(NOT updated)
    tyn_debian_archive(archive)
    file(REMOVE_RECURSE "${apt}")
    file(MAKE_DIRECTORY "${apt}/lists/partial" "${apt}/cache/archives/partial" "${apt}/sources.list.d")
    file(WRITE "${apt}/sources.list" "deb-src ${archive} ${TYN_DEBIAN_SUITE} main\n")
    # apt-get update may end well with indexes it could not fetch; its words
    # go with the error of the download that follows.
    execute_process(COMMAND apt-get -q ${options} update
      OUTPUT_VARIABLE update_output ERROR_VARIABLE update_output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      tyn_debian_source_fail(lists "apt-get update failed" "${update_output}")
    endif()
    set_property(GLOBAL PROPERTY TYN_DEBIAN_APT_UPDATED "${update_output}")
    # A deferred call reads its variables when it runs: the path goes in as
    # text.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL file REMOVE_RECURSE [[${apt}]])")
  endif()
  get_property(update_output GLOBAL PROPERTY TYN_DEBIAN_APT_UPDATED)
  set(${options_out} "${options}" PARENT_SCOPE)
  set(${update_output_out} "${update_output}" PARENT_SCOPE)
endfunction()

function(tyn_debian_source package)
  cmake_parse_arguments(SRC "" "VERSION;UPSTREAM;ORIG_SHA256;OUT;SHARED" "PATCHES" ${ARGN})
  if(SRC_VERSION)
    # File names carry no epoch.
    string(REGEX REPLACE "^[0-9]+:" "" file_version "${SRC_VERSION}")
    string(REGEX REPLACE "-[^-]*$" "" upstream "${file_version}")
    set(dsc_name "${package}_${file_version}.dsc")
    set(request "${package}=${SRC_VERSION}")
  elseif(SRC_UPSTREAM)
    set(upstream "${SRC_UPSTREAM}")
    set(dsc_name "${package}_${upstream}-*.dsc")
    set(request "${package}")
  else()
    message(FATAL_ERROR "tyn_debian_source(${package}) needs VERSION or UPSTREAM")
  endif()
  set(root "${TYN_DEPS_CACHE}/${package}")
  if(SRC_SHARED)
    set(root "${SRC_SHARED}/${package}")
    file(MAKE_DIRECTORY "${root}")
    file(LOCK "${root}/lock" GUARD FUNCTION TIMEOUT 3600)
  endif()
  set(downloads "${root}/downloads")
  set(tree "${root}/source")

  file(GLOB dsc "${downloads}/${dsc_name}")
  if(NOT dsc)
    message(STATUS "Fetching Debian's source package ${request}")
    tyn_debian_apt(apt_options update_output)
    file(REMOVE_RECURSE "${downloads}")
    file(MAKE_DIRECTORY "${downloads}")
    execute_process(COMMAND apt-get -q ${apt_options} source --download-only "${request}"
      WORKING_DIRECTORY "${downloads}"
      OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    file(GLOB dsc "${downloads}/${dsc_name}")
    if(NOT result EQUAL 0 OR NOT dsc)
      file(REMOVE_RECURSE "${downloads}")
      tyn_debian_source_fail(${package} "apt-get source found no ${dsc_name}" "${update_output}${output}")
    endif()
  endif()

  list(GET dsc 0 dsc)
  # Every use checks the files again, so a damaged cache is never built.
  tyn_debian_check_dsc(${package} "${upstream}" "${dsc}" orig)
  file(SHA256 "${orig}" orig_hash)
  if(NOT orig_hash STREQUAL SRC_ORIG_SHA256)
    file(REMOVE_RECURSE "${downloads}")
    tyn_debian_source_fail(${package} "${orig} is not the expected release" "")
  endif()

  get_filename_component(stamp_text "${dsc}" NAME)
  foreach(patch ${SRC_PATCHES})
    file(SHA256 "${patch}" patch_hash)
    string(APPEND stamp_text " ${patch_hash}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
  endforeach()
  if(SRC_SHARED)
    string(SHA256 tree_key "${stamp_text}")
    string(SUBSTRING "${tree_key}" 0 16 tree_key)
    set(tree "${root}/source-${tree_key}")
  endif()
  set(stamp "${tree}.stamp")
  set(old_stamp "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" old_stamp)
  endif()
  if(NOT old_stamp STREQUAL stamp_text OR NOT EXISTS "${tree}")
    file(REMOVE_RECURSE "${tree}" "${stamp}")
    execute_process(COMMAND dpkg-source --no-copy -x "${dsc}" "${tree}"
      WORKING_DIRECTORY "${downloads}"
      OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      file(REMOVE_RECURSE "${tree}")
      tyn_debian_source_fail(${package} "dpkg-source could not unpack ${dsc}" "${output}")
    endif()
    foreach(patch ${SRC_PATCHES})
      execute_process(COMMAND patch -p1 -N -s --no-backup-if-mismatch -i "${patch}"
        WORKING_DIRECTORY "${tree}"
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        file(REMOVE_RECURSE "${tree}")
        message(FATAL_ERROR "The patch ${patch} does not apply to ${dsc}:\n${output}")
      endif()
    endforeach()
    file(WRITE "${stamp}" "${stamp_text}")
  endif()
  set(${SRC_OUT} "${tree}" PARENT_SCOPE)
endfunction()
