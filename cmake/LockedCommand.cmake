# Runs a command while holding a lock file, so that builds in other folders
# that share what it makes wait their turn:
#   cmake -DLOCK=<file> -P LockedCommand.cmake -- <command> <arguments>...
# It ends with the command's result.
set(command)
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
file(LOCK "${LOCK}" TIMEOUT 7200)
execute_process(COMMAND ${command} RESULT_VARIABLE result)
file(LOCK "${LOCK}" RELEASE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${command} failed (${result})")
endif()
