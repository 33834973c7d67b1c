# A room is one library made of every source file in its folder (sub-folders
# included). Headers are found from the engine folder and the repository root:
# #include "core/base/String.h", #include "game/Game.h".
set(TYN_INCLUDE_DIRS ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR})

# A room given EXCLUDE leaves out the named sub-folders, which are rooms of
# their own.
function(tyn_room name dir)
  cmake_parse_arguments(ROOM "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
  # The program's own translation unit is not part of any room.
  list(FILTER sources EXCLUDE REGEX "/game/program/")
  foreach(sub ${ROOM_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/${sub}/")
  endforeach()
  if(NOT sources)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${empty})
      file(WRITE ${empty} "// This room has no sources yet.\n")
    endif()
    set(sources ${empty})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${TYN_INCLUDE_DIRS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_link_libraries(${name} PUBLIC tyn_deps)
endfunction()

# Third-party libraries every room may call.
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)
add_library(tyn_deps INTERFACE)
if(WIN32)
  # The system's own libraries, through mingw-w64's import libraries.
  target_link_libraries(tyn_deps INTERFACE
    user32 gdi32 winmm ws2_32 ole32 shell32 dwmapi dinput8 dxguid)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  target_link_libraries(tyn_deps INTERFACE PkgConfig::SDL2 ${CMAKE_DL_LIBS})
  target_include_directories(tyn_deps INTERFACE
    ${PROJECT_SOURCE_DIR}/engine/platform/winapi/include)
endif()
target_link_libraries(tyn_deps INTERFACE OpenGL::GL Threads::Threads)
