# Compiles one-line files with a room's include folders: the Windows headers,
# the stand-in's test controls and SDL must not be found, while the room's own
# headers and OpenGL's are. Run with -DCOMPILER=<c++> -DINCLUDES=<dir|dir|...>;
# -DFOUND=<header|...> and -DHIDDEN=<header|...> name more headers that the
# room must find and must not find.
string(REPLACE "|" ";" dirs "${INCLUDES}")
string(REPLACE "|" ";" found_headers "${FOUND}")
string(REPLACE "|" ";" hidden_headers "${HIDDEN}")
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
set(found_lines "#include \"core/base/String.h\"" "#include <GL/gl.h>")
foreach(header ${found_headers})
  list(APPEND found_lines "#include \"${header}\"")
endforeach()
set(hidden_lines "#include <windows.h>" "#include <winapi/base.h>" "#include \"standin/testing.h\""
                 "#include <SDL.h>" "#include <SDL2/SDL.h>" "#include <SDL2/SDL_video.h>")
foreach(header ${hidden_headers})
  list(APPEND hidden_lines "#include \"${header}\"")
endforeach()
foreach(line ${found_lines})
  compiles(ok "${line}")
  if(NOT ok)
    list(APPEND failed "does not compile: ${line}")
  endif()
endforeach()
foreach(line ${hidden_lines})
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
