# Reads every #include "..." of engine/ and game/ against the floor table
# below: a file may include headers of its own floor and of lower floors only.
# Run with -DROOT=<a tree holding engine/ and game/>.
#
# The table maps a path (a folder, or one header) to its floor; the longest
# path that a file's path starts with gives its floor. Paths are those that
# the includes name: engine/ files from the engine folder, the game's as
# "game/...". An include that names no path of the table (a header beside the
# file, a third-party header) is not checked.
#
# The floors, lowest first:
#   system      the stand-in of the Windows API on Linux
#   foundation  strings, math, files, folders, ID tables, errors, threads, and
#               the Windows half's part of them with the platform functions
#               they call
#   physics     the 2D physics library's own additions, on the foundation's
#               threads
#   seam        the platform functions by topic, and the Windows half's
#               implementation of them
#   services    the engine core's services: audio, input, network, files and
#               memblocks, video frames, the display's state, the window
#               mode's bookkeeping and the clock
#   renderer    GL, shaders, images, frame buffers
#   scenes      the 2D and the 3D scene
#   running     start-up, the frame driver, the Windows half's entry, window
#               mode, swap and capture, and what else orchestrates the floors
#               below it
#   game        the game, and the program
set(floor_names system foundation physics seam services renderer scenes running game)
set(table
  "platform/winapi=system"
  "core/base=foundation"
  "platform/windows/base=foundation"
  "platform/seam/Files.h=foundation"
  "platform/seam/Messages.h=foundation"
  "platform/seam/Threads.h=foundation"
  "platform/seam=seam"
  "core/run=running"
  "platform/windows/run=running"
  "platform/windows=seam"
  "core=services"
  "render=renderer"
  "scene2d/physics/box2d=physics"
  "scene2d=scenes"
  "scene3d=scenes"
  "game=game")

# Files that still include upward while they wait to be moved to their
# floor. Each must be there and still include upward (the list only shrinks).
# A run given -DWAITING=<file|...> takes that list instead.
set(waiting)
if(DEFINED WAITING)
  string(REPLACE "|" ";" waiting "${WAITING}")
endif()

# Sets <result> to the floor number of <path> (engine-relative or "game/..."),
# or -1 when no path of the table holds it.
function(floor_of result path)
  set(best -1)
  set(best_length 0)
  foreach(entry ${table})
    string(REGEX REPLACE "=.*" "" prefix "${entry}")
    string(REGEX REPLACE ".*=" "" name "${entry}")
    string(LENGTH "${prefix}" length)
    if((path STREQUAL prefix OR path MATCHES "^${prefix}/") AND length GREATER best_length)
      list(FIND floor_names ${name} best)
      set(best_length ${length})
    endif()
  endforeach()
  set(${result} ${best} PARENT_SCOPE)
endfunction()

set(failures)
set(still_waiting)
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/engine/*.c
  ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
foreach(file ${files})
  if(file MATCHES "^engine/")
    string(REGEX REPLACE "^engine/" "" path "${file}")
  else()
    set(path "${file}")
  endif()
  floor_of(floor "${path}")
  if(floor EQUAL -1)
    list(APPEND failures "${file}: no floor holds it")
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(upward FALSE)
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    floor_of(header_floor "${header}")
    if(header_floor GREATER floor)
      set(upward TRUE)
      list(FIND waiting "${file}" listed)
      if(listed EQUAL -1)
        list(GET floor_names ${floor} from)
        list(GET floor_names ${header_floor} to)
        list(APPEND failures "${file} (${from}) includes a higher floor: ${header} (${to})")
      endif()
    endif()
  endforeach()
  if(upward)
    list(APPEND still_waiting "${file}")
  endif()
endforeach()

foreach(file ${waiting})
  list(FIND still_waiting "${file}" found)
  if(found EQUAL -1)
    list(APPEND failures "${file} is listed as waiting but is gone or includes nothing upward: take it off the list")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "Floors broken:\n  ${text}")
endif()
