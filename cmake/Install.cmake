# What `cmake --install` puts where (GNUInstallDirs), the desktop files, and
# the Debian package (`make package`, CPack).
#
#   bin/arena, bin/arena-promo-server (tools/promo_server)
#   share/arena/            scenes, prefabs, resources, anim, settings.toml,
#                           the generated sounds and textures (fonts/ with ARENA_BUNDLE_FONT)
#   share/applications/     the desktop entry
#   share/icons/hicolor/    the icon, PNG sizes and SVG, drawn by tools/menuart
#   share/metainfo/         the AppStream metainfo
#   share/doc/arena/        LICENSE
#
# The installed game finds share/arena relative to its own folder (the path
# below, compiled into platform/core/Assets.cpp), so the tree runs wherever it
# is copied; nothing in it names the source or build tree.

set(ARENA_APP_ID io.github.arena.arena)
set(ARENA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/arena)
file(RELATIVE_PATH ARENA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/arena)
target_compile_definitions(arena_core PRIVATE ARENA_DATA_FROM_BIN="${ARENA_DATA_FROM_BIN}")

install(TARGETS arena RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET promo_server)
  install(TARGETS promo_server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

foreach(d IN LISTS ARENA_SHIPPED_ASSET_DIRS)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/${d} DESTINATION ${ARENA_INSTALL_DATADIR})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/config/settings.toml DESTINATION ${ARENA_INSTALL_DATADIR})
if(ARENA_TOOLS)
  # Written by tools/synth, texgen and menuart during the build.
  install(DIRECTORY ${ARENA_BUILD_ASSETS}/sounds ${ARENA_BUILD_ASSETS}/textures DESTINATION ${ARENA_INSTALL_DATADIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The text is DejaVu Sans: the package depends on fonts-dejavu-core and the
# game finds it through fontconfig. A tree meant for machines without it can
# carry a copy (with the font's licence) in share/arena/fonts.
if(ARENA_BUNDLE_FONT)
  find_file(ARENA_DEJAVU_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
  find_file(ARENA_DEJAVU_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
  install(FILES ${ARENA_DEJAVU_REGULAR} ${ARENA_DEJAVU_BOLD} DESTINATION ${ARENA_INSTALL_DATADIR}/fonts)
  if(EXISTS /usr/share/doc/fonts-dejavu-core/copyright)
    install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION ${ARENA_INSTALL_DATADIR}/fonts RENAME LICENSE)
  endif()
endif()

# Desktop entry, icons and metainfo.
set(ARENA_DESKTOP_DIR ${PROJECT_BINARY_DIR}/desktop)
configure_file(${PROJECT_SOURCE_DIR}/data/arena.desktop.in ${ARENA_DESKTOP_DIR}/${ARENA_APP_ID}.desktop @ONLY)
# The day this version was released; change it with project(VERSION).
set(ARENA_RELEASE_DATE 2026-12-26)
configure_file(${PROJECT_SOURCE_DIR}/data/arena.metainfo.xml.in ${ARENA_DESKTOP_DIR}/${ARENA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ARENA_DESKTOP_DIR}/${ARENA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ARENA_DESKTOP_DIR}/${ARENA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(TARGET arena_menuart)
  set(ARENA_ICON_SIZES 16 24 32 48 64 128 256 512)
  set(icon_outputs ${ARENA_DESKTOP_DIR}/icons/icon.svg)
  set(icon_names)
  foreach(s IN LISTS ARENA_ICON_SIZES)
    list(APPEND icon_names icon_${s})
    list(APPEND icon_outputs ${ARENA_DESKTOP_DIR}/icons/icon_${s}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${icon_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARENA_DESKTOP_DIR}/icons
    COMMAND arena_menuart --out ${ARENA_DESKTOP_DIR}/icons ${icon_names} icon.svg
    DEPENDS arena_menuart
    COMMENT "Drawing the game's icon into <build>/desktop/icons"
    VERBATIM)
  add_custom_target(arena_icons ALL DEPENDS ${icon_outputs})
  foreach(s IN LISTS ARENA_ICON_SIZES)
    install(FILES ${ARENA_DESKTOP_DIR}/icons/icon_${s}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps
            RENAME ${ARENA_APP_ID}.png)
  endforeach()
  install(FILES ${ARENA_DESKTOP_DIR}/icons/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${ARENA_APP_ID}.svg)
endif()

# The Debian package: arena_<version>_amd64.deb. dpkg-shlibdeps finds the
# libraries the programs link. Named as well: libcurl4, which the web layer
# opens at run time when the build loads it itself (nothing links it then);
# libgl1, the OpenGL library SDL opens at run time, with Mesa's drivers
# recommended; and fonts-dejavu-core, the text's font.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arena)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D throwing duel against a computer rival")
set(CPACK_PACKAGE_DESCRIPTION "Arena is a casual 3D throwing duel: throw balls at the targets of a room\nbefore your rival does, win levels, unlock continents and dress your thrower\nin the shop.")
set(CPACK_PACKAGE_CONTACT "Arena developers <arena@localhost>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libgl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
