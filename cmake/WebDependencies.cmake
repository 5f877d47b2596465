# The browser build's libraries (emscripten, `make web`): the same targets the
# desktop build gets from Dependencies.cmake, made from the libraries that
# scripts/web_libs.sh built with emscripten from Debian's sources, plus the
# header-only libraries of the installed -dev packages.
#
# ARENA_WEB_LIBS: the cache folder web_libs.sh printed (one <name>-<version>
# folder per library).

# -O2 without debug information; C++ exceptions as WebAssembly exceptions
# (the scene and settings loaders catch the JSON and TOML parsers' errors).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g0 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -g0 -DNDEBUG")
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
# Stand-ins for standard headers emscripten's C++ library lacks (<coroutine>).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/browser/include)
add_link_options(-fwasm-exceptions)
set(CMAKE_EXECUTABLE_SUFFIX ".js")
# arena_link_all links every arena library whole (wasm-ld knows the flag;
# CMake's emscripten platform does not declare it).
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

if(NOT ARENA_WEB_LIBS)
  message(FATAL_ERROR "set ARENA_WEB_LIBS to the folder scripts/web_libs.sh printed")
endif()

function(arena_web_lib_dir var name)
  file(GLOB dirs LIST_DIRECTORIES true ${ARENA_WEB_LIBS}/${name}-*)
  list(FILTER dirs EXCLUDE REGEX "\\.tmp$")
  if(NOT dirs)
    message(FATAL_ERROR "no ${name} in ${ARENA_WEB_LIBS}: run scripts/web_libs.sh")
  endif()
  list(GET dirs 0 dir)
  set(${var} ${dir} PARENT_SCOPE)
endfunction()

# The header-only libraries live in /usr/include beside the host's C library,
# which must stay out of the browser build: each is reached through a folder
# of links to just its own headers.
set(ARENA_WEB_INCLUDE ${PROJECT_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${ARENA_WEB_INCLUDE}/GL)
foreach(link nlohmann toml++ stb)
  file(CREATE_LINK /usr/include/${link} ${ARENA_WEB_INCLUDE}/${link} SYMBOLIC)
endforeach()
# The renderer names GL types and constants from the core-profile header.
file(CREATE_LINK /usr/include/GL/glcorearb.h ${ARENA_WEB_INCLUDE}/GL/glcorearb.h SYMBOLIC)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${ARENA_WEB_INCLUDE})
add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
target_include_directories(tomlplusplus::tomlplusplus SYSTEM INTERFACE ${ARENA_WEB_INCLUDE})
add_library(arena_stb INTERFACE)
target_include_directories(arena_stb SYSTEM INTERFACE ${ARENA_WEB_INCLUDE}/stb)
# No libcurl in the browser: requests go through fetch, and the few URL
# helpers the web layer takes from libcurl are the browser backend's
# (src/platform/browser/CurlUrl.cpp); only libcurl's header is needed.
file(GLOB ARENA_CURL_HEADER_DIR LIST_DIRECTORIES true /usr/include/curl /usr/include/*-linux-gnu/curl)
list(GET ARENA_CURL_HEADER_DIR 0 ARENA_CURL_HEADER_DIR)
file(CREATE_LINK ${ARENA_CURL_HEADER_DIR} ${ARENA_WEB_INCLUDE}/curl SYMBOLIC)
add_library(arena_curl_headers INTERFACE)
target_include_directories(arena_curl_headers SYSTEM INTERFACE ${ARENA_WEB_INCLUDE})

arena_web_lib_dir(SDL2_DIR sdl2)
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${SDL2_DIR}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${SDL2_DIR}/lib/libSDL2.a)

arena_web_lib_dir(FREETYPE_DIR freetype)
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED)
target_include_directories(PkgConfig::FREETYPE SYSTEM INTERFACE ${FREETYPE_DIR}/include/freetype2)
target_link_libraries(PkgConfig::FREETYPE INTERFACE ${FREETYPE_DIR}/lib/libfreetype.a)

arena_web_lib_dir(SDL2_TTF_DIR sdl2-ttf)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2_TTF SYSTEM INTERFACE ${SDL2_TTF_DIR}/include/SDL2)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE ${SDL2_TTF_DIR}/lib/libSDL2_ttf.a PkgConfig::FREETYPE SDL2::SDL2)

arena_web_lib_dir(BULLET_DIR bullet)
add_library(arena_bullet INTERFACE)
target_include_directories(arena_bullet SYSTEM INTERFACE ${BULLET_DIR}/include/bullet)
target_link_libraries(arena_bullet INTERFACE ${BULLET_DIR}/lib/libBulletDynamics.a
                      ${BULLET_DIR}/lib/libBulletCollision.a ${BULLET_DIR}/lib/libLinearMath.a)

arena_web_lib_dir(SQLITE_DIR sqlite3)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${SQLITE_DIR}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${SQLITE_DIR}/lib/libsqlite3.a)

find_package(Threads REQUIRED)
