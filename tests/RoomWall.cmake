# Compiles one-line files with a room's include folders: the Windows headers,
# the stand-in's test controls and SDL must not be found, while the room's own
# headers and OpenGL's are. Run with -DCOMPILER=<c++> -DINCLUDES=<dir|dir|...>.
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags)
foreach(dir ${dirs})
  list(APPEND flags "-I${dir}")
endforeach()

string(RANDOM LENGTH 8 tag)
set(probe ${CMAKE_CURRENT_BINARY_DIR}/room_wall_${tag}.cpp)

function(compiles result line)
  file(WRITE ${probe} "${line}\nint probe = 0;\n")
  execute_process(COMMAND ${COMPILER} -std=c++17 -fsyntax-only ${flags} ${probe}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(failed)
foreach(line "#include \"core/base/String.h\"" "#include <GL/gl.h>")
  compiles(ok "${line}")
  if(NOT ok)
    list(APPEND failed "does not compile: ${line}")
  endif()
endforeach()
foreach(line "#include <windows.h>" "#include <winapi/base.h>" "#include \"standin/testing.h\""
             "#include <SDL.h>" "#include <SDL2/SDL.h>" "#include <SDL2/SDL_video.h>")
  compiles(ok "${line}")
  if(ok)
    list(APPEND failed "compiles: ${line}")
  endif()
endforeach()
file(REMOVE ${probe})

if(failed)
  string(REPLACE ";" "\n  " text "${failed}")
  message(FATAL_ERROR "The wall leaks:\n  ${text}")
endif()
