# One static library per source folder.
#
#   arena_library(<name> [LIBS <system targets>...] [DESKTOP_ONLY <file.cpp>...])
#
# globs the folder's *.cpp into arena_<name>. The DESKTOP_ONLY files are left
# out of the browser build, whose backend (src/platform/browser) defines the
# same operations over the browser's own services. Arena libraries do not link one
# another: every program links all of them at once as whole archives (see
# arena_link_all), so components that register themselves from a static
# initialiser are never dropped by the linker and link order never matters.

set(ARENA_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(ARENA_WERROR)
  list(APPEND ARENA_WARNINGS -Werror)
endif()
# GCC 12 at -O3 (Release) warns a false -Wrestrict inside libstdc++ for
# "literal" + std::string (GCC bug 105329, fixed in GCC 13). The game's own
# sources write those few sites another way and keep the warning; the tests
# and benchmarks build names that way throughout and use these instead.
set(ARENA_TEST_WARNINGS ${ARENA_WARNINGS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ARENA_TEST_WARNINGS -Wno-restrict)
endif()

function(arena_library name)
  cmake_parse_arguments(A "" "" "LIBS;DESKTOP_ONLY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(EMSCRIPTEN)
    foreach(f IN LISTS A_DESKTOP_ONLY)
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
  endif()
  add_library(arena_${name} STATIC ${srcs})
  target_include_directories(arena_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(arena_${name} PRIVATE ${ARENA_WARNINGS})
  target_link_libraries(arena_${name} PUBLIC nlohmann_json::nlohmann_json ${A_LIBS})
  set_property(GLOBAL APPEND PROPERTY ARENA_LIBS arena_${name})
endfunction()

# Links every arena library into a program, whole-archive.
function(arena_link_all target)
  get_property(libs GLOBAL PROPERTY ARENA_LIBS)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${libs}>")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${ARENA_WARNINGS})
endfunction()
