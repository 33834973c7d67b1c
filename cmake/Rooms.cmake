# A room is one library made of every source file in its folder (sub-folders
# included). The engine's rooms find their headers from the engine folder:
# #include "core/base/String.h". Test programs see the repository root as
# well: #include "game/app/Game.h", #include "support/TestSupport.h".
set(TYN_ENGINE_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/engine)
set(TYN_INCLUDE_DIRS ${TYN_ENGINE_INCLUDE_DIR} ${PROJECT_SOURCE_DIR})

# The game sees the engine only through its face: the foundation (core/base)
# and the face/ folder of each room. Its one include folder holds links to
# those and to the game's own folder, and nothing else.
set(TYN_FACE_INCLUDE_DIR ${PROJECT_BINARY_DIR}/face_include)
set(TYN_FACE_FOLDERS core/base core/face render/face scene3d/face scene2d/face)
foreach(folder ${TYN_FACE_FOLDERS})
  get_filename_component(parent ${TYN_FACE_INCLUDE_DIR}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${TYN_ENGINE_INCLUDE_DIR}/${folder} ${TYN_FACE_INCLUDE_DIR}/${folder} SYMBOLIC)
endforeach()
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/game ${TYN_FACE_INCLUDE_DIR}/game SYMBOLIC)

# Third-party libraries every room may call.
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)
add_library(tyn_deps INTERFACE)
target_link_libraries(tyn_deps INTERFACE OpenGL::GL Threads::Threads ${CMAKE_DL_LIBS})
if(WIN32)
  # The system's own libraries, through mingw-w64's import libraries; XInput
  # is the version that every Windows since Vista has, and the COM classes of
  # WMI and DirectShow have their identifiers in static libraries.
  target_link_libraries(tyn_deps INTERFACE user32 gdi32 winmm ws2_32 ole32 oleaut32 shell32 dwmapi
    dinput8 dxguid xinput9_1_0 wbemuuid strmiids wininet)
endif()

# SDL and the stand-in's Windows headers belong to the platform: only the
# stand-in (target winapi) and the Windows half (the rooms made with
# PLATFORM) see them. Every other room compiles behind a wall: <windows.h> and
# <SDL.h> are not on its path, and <SDL2/...> (on the system's own path) is a
# header that stops the compile.
set(TYN_WALL_DIR ${PROJECT_BINARY_DIR}/wall)
if(NOT WIN32)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  foreach(dir ${SDL2_INCLUDE_DIRS})
    if(dir MATCHES "/SDL2$")
      file(GLOB sdl_headers RELATIVE ${dir} ${dir}/*.h)
      foreach(header ${sdl_headers})
        file(CONFIGURE OUTPUT ${TYN_WALL_DIR}/SDL2/${header}
             CONTENT "#error \"SDL is for the stand-in only: reach the system through the Windows half\"\n")
      endforeach()
    endif()
  endforeach()
endif()

# Puts a target behind the wall.
function(tyn_wall target)
  if(NOT WIN32)
    target_include_directories(${target} BEFORE PRIVATE ${TYN_WALL_DIR})
  endif()
endfunction()

# A room given EXCLUDE leaves out the named sub-folders, which are rooms of
# their own; a room given PLATFORM is part of the Windows half; a room given
# FACE (the game) sees the engine through its face alone.
function(tyn_room name dir)
  cmake_parse_arguments(ROOM "PLATFORM;FACE" "" "EXCLUDE" ${ARGN})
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
  if(ROOM_FACE)
    target_include_directories(${name} PUBLIC ${TYN_FACE_INCLUDE_DIR})
  else()
    target_include_directories(${name} PUBLIC ${TYN_ENGINE_INCLUDE_DIR})
  endif()
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_link_libraries(${name} PUBLIC tyn_deps)
  if(ROOM_PLATFORM)
    # On Linux the Windows API is the stand-in; its headers stay inside the
    # room, and programs link it after the room.
    if(NOT WIN32)
      target_link_libraries(${name} PRIVATE winapi)
    endif()
  else()
    tyn_wall(${name})
  endif()
endfunction()
