# Sanitizer and fuzzing builds.
#
# ORVANE_SANITIZE names the sanitizers that every file is built with, as
# -fsanitize takes them ("address,undefined", or "thread"); any report ends
# the program. The test programs and fuzz targets then carry default runtime
# options and the suppression files of tests/sanitizers/.
#
# ORVANE_FUZZ (clang only) instruments every file for coverage and builds the
# libFuzzer targets of tests/fuzz/.
set(ORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
option(ORVANE_FUZZ "Build the libFuzzer targets in tests/fuzz (needs clang)" OFF)

if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=${ORVANE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ORVANE_SANITIZE})
endif()

if(ORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVANE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Linked by the test programs and fuzz targets: compiles the runtime options
# into each of them.
add_library(tyn_sanitizer_options INTERFACE)
if(ORVANE_SANITIZE)
  set(supp ${PROJECT_SOURCE_DIR}/tests/sanitizers)
  # Compiled once, its object linked into each.
  add_library(tyn_sanitizer_options_object OBJECT ${supp}/SanitizerOptions.cpp)
  target_compile_definitions(tyn_sanitizer_options_object PRIVATE
    TYN_LSAN_SUPPRESSIONS="${supp}/lsan.supp" TYN_TSAN_SUPPRESSIONS="${supp}/tsan.supp")
  target_sources(tyn_sanitizer_options INTERFACE $<TARGET_OBJECTS:tyn_sanitizer_options_object>)
endif()
