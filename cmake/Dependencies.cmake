# System libraries, all from Debian 12 packages (scripts/deps.sh installs them).
# The browser build (emscripten) takes its own (cmake/WebDependencies.cmake).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(Bullet REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(tomlplusplus REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
if(ARENA_TESTS)
  find_package(GTest REQUIRED)
endif()
find_package(benchmark QUIET)

# Header-only libraries without CMake configs.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)

add_library(arena_bullet INTERFACE)
target_include_directories(arena_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(arena_bullet INTERFACE ${BULLET_LIBRARIES})
# libcurl's header only: the web layer loads the library itself when it is
# first needed (src/platform/web/CurlLoader.cpp).
add_library(arena_curl_headers INTERFACE)
target_include_directories(arena_curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
add_library(arena_stb INTERFACE)
target_include_directories(arena_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
# Debian builds cpp-httplib as a shared library (the header only declares),
# with its TLS and compression options, which the header must see as well.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(arena_httplib INTERFACE)
target_include_directories(arena_httplib SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIR})
target_link_libraries(arena_httplib INTERFACE PkgConfig::CPP_HTTPLIB Threads::Threads)
