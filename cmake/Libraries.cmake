# The third-party libraries that the engine and its tests call, each behind
# one target of ours, so that the Linux and the Windows builds link the same
# names:
#   tyn_dep_zlib, tyn_dep_png, tyn_dep_jpeg, tyn_dep_gif, tyn_dep_freetype,
#   tyn_dep_vorbisfile (streamed music: vorbisfile, and the codec and pages
#   libraries under it, which the music's check of its headers calls too),
#   tyn_dep_vorbisenc (the tests' OGG encoder), tyn_dep_minizip (zip
#   archives; <unzip.h>, <zip.h>, <ioapi.h>), tyn_dep_assimp (model files),
#   and on Linux tyn_dep_x11 (the stand-in's message boxes measure their text
#   in the X font that SDL draws it in).
# On Linux they are Debian's packages, found on the system. Debian has a
# mingw-w64 build of zlib alone, so the Windows build compiles the others
# from Debian's source packages (cmake/LibrariesFromSource.cmake).

# Makes tyn_dep_<name>, which links what follows.
function(tyn_dep name)
  add_library(tyn_dep_${name} INTERFACE)
  target_link_libraries(tyn_dep_${name} INTERFACE ${ARGN})
endfunction()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/LibrariesFromSource.cmake)
else()
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  find_package(GIF REQUIRED)
  find_package(Freetype REQUIRED)
  pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
  pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  tyn_dep(zlib ZLIB::ZLIB)
  tyn_dep(png PNG::PNG)
  tyn_dep(jpeg JPEG::JPEG)
  tyn_dep(gif GIF::GIF)
  tyn_dep(freetype Freetype::Freetype)
  tyn_dep(vorbisfile PkgConfig::VORBISFILE)
  tyn_dep(vorbisenc PkgConfig::VORBISENC)
  tyn_dep(minizip PkgConfig::MINIZIP)
  tyn_dep(assimp PkgConfig::ASSIMP)
  tyn_dep(x11 PkgConfig::X11)
endif()
