# The third-party libraries of the Windows build. zlib is Debian's mingw-w64
# package; the others are built for the target from Debian's source packages
# (cmake/DebianSource.cmake) as static libraries, with their own CMake build
# where they have one, and only the library targets of it: no tools, tests
# or documents. Each is built the first time a program needs it.
#
# Their sources (in TYN_SHARED_CACHE, see DebianSource.cmake) and the builds
# of those with a CMake build of their own are kept outside the build folder,
# in TYN_LIBRARY_CACHE, which every clone and build folder on the machine
# shares: each build in a folder named by a hash
# of all it depends on (the Debian source and the project's patches, the
# options, the compiler and the toolchain), so that a new build folder with
# the same ones finds them made. A lock lets one build at a time make or
# check each of them.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)

set(TYN_LIBRARY_CACHE "${TYN_SHARED_CACHE}/windows-libraries" CACHE PATH
  "Where the Windows build's third-party libraries are built, shared by build folders")
set(tyn_library_sources "${TYN_SHARED_CACHE}/debian-sources")

# The toolchain as the libraries' builds see it: a copy in the cache, named
# by its text, so that a cached build never points into a clone.
file(READ "${CMAKE_TOOLCHAIN_FILE}" tyn_toolchain_text)
string(SHA256 tyn_toolchain_key "${tyn_toolchain_text}")
string(SUBSTRING "${tyn_toolchain_key}" 0 16 tyn_toolchain_key)
set(tyn_library_toolchain "${TYN_LIBRARY_CACHE}/toolchain-${tyn_toolchain_key}.cmake")
if(NOT EXISTS "${tyn_library_toolchain}")
  file(WRITE "${tyn_library_toolchain}.${tyn_toolchain_key}.part" "${tyn_toolchain_text}")
  file(RENAME "${tyn_library_toolchain}.${tyn_toolchain_key}.part" "${tyn_library_toolchain}")
endif()

# The programs link everything in, so zlib too.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
tyn_dep(zlib ZLIB::ZLIB)
get_target_property(tyn_zlib_file ZLIB::ZLIB IMPORTED_LOCATION)
if(NOT tyn_zlib_file)
  get_target_property(tyn_zlib_file ZLIB::ZLIB IMPORTED_LOCATION_RELEASE)
endif()

# What every library's own build is given: the same compiler, static
# libraries, optimised, with zlib from above. The libraries' builds take
# their turns in Ninja's console pool, so that each has the machine's cores
# to itself instead of all of them at once on top of the engine's build.
set(TYN_SOURCE_LIBRARY_ARGS
  -DCMAKE_TOOLCHAIN_FILE=${tyn_library_toolchain}
  -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
  -DBUILD_SHARED_LIBS=OFF
  -DBUILD_TESTING=OFF
  -DZLIB_INCLUDE_DIR=${ZLIB_INCLUDE_DIRS}
  -DZLIB_LIBRARY=${tyn_zlib_file})

# tyn_source_library(<name> SOURCE <tree> TARGETS <their targets>
#                    BYPRODUCTS <files they make, in their build folder>
#                    [DEPENDS <targets>] [CMAKE_ARGS <arguments>...])
# builds the targets with the library's CMake build, in
# ${TYN_LIBRARY_CACHE}/<name>-<key>, which <name>_BUILD_DIR is set to, as
# the target tyn_<name>_build.
function(tyn_source_library name)
  cmake_parse_arguments(LIB "" "SOURCE" "TARGETS;BYPRODUCTS;DEPENDS;CMAKE_ARGS" ${ARGN})
  string(SHA256 key "${LIB_SOURCE}|${TYN_SOURCE_LIBRARY_ARGS}|${LIB_CMAKE_ARGS}|${LIB_TARGETS}|${CMAKE_GENERATOR}|${CMAKE_C_COMPILER}|${CMAKE_C_COMPILER_VERSION}|${CMAKE_CXX_COMPILER}|${CMAKE_CXX_COMPILER_VERSION}")
  string(SUBSTRING "${key}" 0 16 key)
  set(build "${TYN_LIBRARY_CACHE}/${name}-${key}")
  set(locked ${CMAKE_COMMAND} -DLOCK=${build}.lock -P ${PROJECT_SOURCE_DIR}/cmake/LockedCommand.cmake --)
  list(TRANSFORM LIB_BYPRODUCTS PREPEND "${build}/")
  ExternalProject_Add(tyn_${name}_build
    PREFIX "${TYN_DEPS_CACHE}/${name}/external"
    SOURCE_DIR "${LIB_SOURCE}"
    BINARY_DIR "${build}"
    DOWNLOAD_COMMAND ""
    UPDATE_COMMAND ""
    LIST_SEPARATOR |
    CONFIGURE_COMMAND ${locked} ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} ${TYN_SOURCE_LIBRARY_ARGS}
      -DCMAKE_INSTALL_PREFIX=${build}/unused ${LIB_CMAKE_ARGS} -S <SOURCE_DIR> -B <BINARY_DIR>
    BUILD_COMMAND ${locked} ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${LIB_TARGETS}
    # Their build decides what is out of date.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${LIB_BYPRODUCTS}
    INSTALL_COMMAND ""
    DEPENDS ${LIB_DEPENDS}
    EXCLUDE_FROM_ALL ON
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON
    LOG_CONFIGURE ON
    LOG_BUILD ON
    LOG_OUTPUT_ON_FAILURE ON)
  set(${name}_BUILD_DIR "${build}" PARENT_SCOPE)
endfunction()

# tyn_source_target(<target> <library file> BUILT_BY <target>
#                   [INCLUDES <folders>...] [LINK <targets>...])
# makes <target> link the library file, which the other target builds.
function(tyn_source_target target file)
  cmake_parse_arguments(LIB "" "BUILT_BY" "INCLUDES;LINK" ${ARGN})
  # The folders that the library's build makes must be there when the
  # engine's build is generated.
  if(LIB_INCLUDES)
    file(MAKE_DIRECTORY ${LIB_INCLUDES})
  endif()
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${LIB_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${LIB_LINK}")
  add_dependencies(${target} ${LIB_BUILT_BY})
endfunction()

# Ogg and Vorbis: vorbisfile decodes the music, vorbisenc makes the tests'
# OGG files.
tyn_debian_source(libogg SHARED ${tyn_library_sources} UPSTREAM 1.3.5
  ORIG_SHA256 c4d91be36fc8e54deae7575241e03f4211eb102afb3fc0775fbbc1b740016705 OUT ogg_dir)
tyn_source_library(ogg SOURCE ${ogg_dir} TARGETS ogg BYPRODUCTS libogg.a
  CMAKE_ARGS -DINSTALL_DOCS=OFF)
tyn_source_target(tyn_dep_ogg ${ogg_BUILD_DIR}/libogg.a BUILT_BY tyn_ogg_build
  INCLUDES ${ogg_dir}/include ${ogg_BUILD_DIR}/include)

tyn_debian_source(libvorbis SHARED ${tyn_library_sources} UPSTREAM 1.3.7
  ORIG_SHA256 0e982409a9c3fc82ee06e08205b1355e5c6aa4c36bca58146ef399621b0ce5ab OUT vorbis_dir)
tyn_source_library(vorbis SOURCE ${vorbis_dir} TARGETS vorbis vorbisfile vorbisenc
  BYPRODUCTS lib/libvorbis.a lib/libvorbisfile.a lib/libvorbisenc.a
  DEPENDS tyn_ogg_build
  CMAKE_ARGS "-DOGG_INCLUDE_DIR=${ogg_dir}/include|${ogg_BUILD_DIR}/include"
    -DOGG_LIBRARY=${ogg_BUILD_DIR}/libogg.a)
tyn_source_target(tyn_vorbis ${vorbis_BUILD_DIR}/lib/libvorbis.a BUILT_BY tyn_vorbis_build
  INCLUDES ${vorbis_dir}/include LINK tyn_dep_ogg)
tyn_source_target(tyn_dep_vorbisfile ${vorbis_BUILD_DIR}/lib/libvorbisfile.a BUILT_BY tyn_vorbis_build
  LINK tyn_vorbis)
tyn_source_target(tyn_dep_vorbisenc ${vorbis_BUILD_DIR}/lib/libvorbisenc.a BUILT_BY tyn_vorbis_build
  LINK tyn_vorbis)

# libpng, without its programs and tests.
tyn_debian_source(libpng1.6 SHARED ${tyn_library_sources} UPSTREAM 1.6.39
  ORIG_SHA256 a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441 OUT png_dir)
tyn_source_library(png SOURCE ${png_dir} TARGETS png_static BYPRODUCTS libpng16.a
  CMAKE_ARGS -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF)
tyn_source_target(tyn_dep_png ${png_BUILD_DIR}/libpng16.a BUILT_BY tyn_png_build
  INCLUDES ${png_dir} ${png_BUILD_DIR} LINK ZLIB::ZLIB)

# libjpeg-turbo: the libjpeg library alone, with its SIMD code (nasm).
tyn_debian_source(libjpeg-turbo SHARED ${tyn_library_sources} UPSTREAM 2.1.5
  ORIG_SHA256 254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c OUT jpeg_dir)
tyn_source_library(jpeg SOURCE ${jpeg_dir} TARGETS jpeg-static BYPRODUCTS libjpeg.a
  CMAKE_ARGS -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    -DREQUIRE_SIMD=ON)
tyn_source_target(tyn_dep_jpeg ${jpeg_BUILD_DIR}/libjpeg.a BUILT_BY tyn_jpeg_build
  INCLUDES ${jpeg_dir} ${jpeg_BUILD_DIR})

# FreeType with zlib, as Debian builds it but without bzip2, HarfBuzz, Brotli
# (WOFF2) and PNG (colour bitmap glyphs).
tyn_debian_source(freetype SHARED ${tyn_library_sources} UPSTREAM 2.12.1+dfsg
  ORIG_SHA256 7dedb6b9adf331559daea614a83b8de42a753e685ec8e1c4bdb4529eb880b0d1 OUT freetype_dir)
tyn_source_library(freetype SOURCE ${freetype_dir} TARGETS freetype BYPRODUCTS libfreetype.a
  CMAKE_ARGS -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON)
# The build's own configuration headers come first.
tyn_source_target(tyn_dep_freetype ${freetype_BUILD_DIR}/libfreetype.a BUILT_BY tyn_freetype_build
  INCLUDES ${freetype_BUILD_DIR}/include ${freetype_dir}/include LINK ZLIB::ZLIB)

# Libraries that build with make or autotools alone: their library sources,
# compiled here. Warnings are theirs to mind.
function(tyn_plain_source_library target tree)
  cmake_parse_arguments(LIB "" "" "SOURCES;LINK" ${ARGN})
  list(TRANSFORM LIB_SOURCES PREPEND "${tree}/")
  add_library(${target} STATIC EXCLUDE_FROM_ALL ${LIB_SOURCES})
  target_include_directories(${target} SYSTEM PUBLIC ${tree})
  target_compile_options(${target} PRIVATE -w)
  target_link_libraries(${target} PUBLIC ${LIB_LINK})
endfunction()

# giflib: the library's sources from its Makefile.
tyn_debian_source(giflib SHARED ${tyn_library_sources} UPSTREAM 5.2.1
  ORIG_SHA256 31da5562f44c5f15d63340a09a4fd62b48c45620cd302f77a6d9acf0077879bd OUT gif_dir)
tyn_plain_source_library(tyn_dep_gif ${gif_dir}
  SOURCES dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c openbsd-reallocarray.c
    quantize.c)
set_target_properties(tyn_dep_gif PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)

# minizip (zlib's contrib/minizip, as Debian ships libminizip), with the
# Windows file functions that its Windows build adds.
tyn_debian_source(minizip SHARED ${tyn_library_sources} UPSTREAM 1.1
  ORIG_SHA256 7d8da446d3b6799e7851f077a66551a46b80fc3de708549e79dbd3e49e842ba1 OUT minizip_dir)
tyn_plain_source_library(tyn_dep_minizip ${minizip_dir}
  SOURCES ioapi.c mztools.c unzip.c zip.c iowin32.c LINK ZLIB::ZLIB)

# Assimp, the model import library: its importers, without exporters, tools
# or tests. Debian's source takes utf8cpp and stb_image from the system,
# headers alone, here from Debian's libutfcpp-dev (its own folder) and
# libstb-dev (stb_image.h copied beside the build, as its folder is the
# host's include folder); minizip is the one above, found through a
# pkg-config file of this build. Of its importers only those of the common
# interchange formats are built (the whole set costs more build time than
# the rest of the Windows step): glTF, FBX, Collada, 3DS, PLY, STL, and OBJ
# for the files not named ".obj", which the engine's own reader takes.
set(assimp_importers GLTF FBX COLLADA 3DS PLY STL OBJ)
set(assimp_importer_options)
foreach(importer ${assimp_importers})
  list(APPEND assimp_importer_options -DASSIMP_BUILD_${importer}_IMPORTER=ON)
endforeach()
tyn_debian_source(assimp SHARED ${tyn_library_sources} UPSTREAM 5.2.5~ds0
  ORIG_SHA256 ee20da341210d15296e74304ebaf88563734048401f71f008d7d6ae1da373e1d
  PATCHES ${CMAKE_CURRENT_LIST_DIR}/patches/assimp/01-draco-only-when-built.patch
  OUT assimp_dir)
foreach(header /usr/include/utf8cpp/utf8.h /usr/include/stb/stb_image.h)
  if(NOT EXISTS ${header})
    message(FATAL_ERROR "${header} not found: install libutfcpp-dev and libstb-dev (scripts/install-deps.sh)")
  endif()
endforeach()
# Those files go beside the shared sources, under a lock, written only when
# they change.
set(assimp_host "${tyn_library_sources}/assimp/host")
file(LOCK "${tyn_library_sources}/assimp/lock" TIMEOUT 3600)
file(COPY /usr/include/stb/stb_image.h DESTINATION ${assimp_host}/include/stb)
file(CONFIGURE OUTPUT ${assimp_host}/pkgconfig/minizip.pc
  CONTENT "Name: minizip\nDescription: minizip of this build\nVersion: 1.1\nCflags: -I${minizip_dir}\nLibs:\n")
file(CONFIGURE OUTPUT ${assimp_host}/toolchain.cmake
  CONTENT "include([[${tyn_library_toolchain}]])\nset(ENV{PKG_CONFIG_PATH} [[${assimp_host}/pkgconfig]])\n")
file(LOCK "${tyn_library_sources}/assimp/lock" RELEASE)
tyn_source_library(assimp SOURCE ${assimp_dir} TARGETS assimp BYPRODUCTS lib/libassimp.a
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${assimp_host}/toolchain.cmake
    "-DCMAKE_CXX_FLAGS=-I/usr/include/utf8cpp -I${assimp_host}/include"
    -DASSIMP_BUILD_ZLIB=OFF -DASSIMP_NO_EXPORT=ON -DASSIMP_BUILD_DRACO=OFF
    -DASSIMP_BUILD_ASSIMP_TOOLS=OFF -DASSIMP_BUILD_SAMPLES=OFF -DASSIMP_BUILD_TESTS=OFF
    -DASSIMP_BUILD_DOCS=OFF -DASSIMP_INSTALL=OFF -DASSIMP_WARNINGS_AS_ERRORS=OFF
    -DASSIMP_BUILD_ALL_IMPORTERS_BY_DEFAULT=OFF ${assimp_importer_options})
tyn_source_target(tyn_dep_assimp ${assimp_BUILD_DIR}/lib/libassimp.a BUILT_BY tyn_assimp_build
  INCLUDES ${assimp_BUILD_DIR}/include ${assimp_dir}/include LINK tyn_dep_minizip ZLIB::ZLIB)
