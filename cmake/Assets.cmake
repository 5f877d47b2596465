# The game's data folder in the build tree, laid out like the installed
# share/arena: the source folders of assets/ linked in, the shipped settings
# beside them, and the generators of tools/ writing sounds and textures here
# (never into the source tree). The game in the build tree finds it as
# "assets" beside itself; tests get it through ARENA_ASSETS.
set(ARENA_BUILD_ASSETS ${PROJECT_BINARY_DIR}/assets)
# Folders the build writes; a stale copy in an old checkout's assets/ is not linked.
set(ARENA_GENERATED_ASSET_DIRS sounds textures)
file(MAKE_DIRECTORY ${ARENA_BUILD_ASSETS})
file(GLOB ARENA_SOURCE_ASSET_DIRS LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/assets ${PROJECT_SOURCE_DIR}/assets/*)
foreach(d IN LISTS ARENA_SOURCE_ASSET_DIRS)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/assets/${d} AND NOT d IN_LIST ARENA_GENERATED_ASSET_DIRS)
    list(APPEND ARENA_SHIPPED_ASSET_DIRS ${d})
    if(NOT EXISTS ${ARENA_BUILD_ASSETS}/${d})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets/${d} ${ARENA_BUILD_ASSETS}/${d} SYMBOLIC)
    endif()
  endif()
endforeach()
if(NOT EXISTS ${ARENA_BUILD_ASSETS}/settings.toml)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/config/settings.toml ${ARENA_BUILD_ASSETS}/settings.toml SYMBOLIC)
endif()
