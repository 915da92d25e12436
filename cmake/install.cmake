# Installing and packaging the game: where its files go under a prefix, how
# the installed executable finds its content from there, and the Debian
# package (cpack -G DEB in the build folder).
#
# The executable looks for its content relative to its own folder, never at
# an absolute path fixed at build time: `cmake --install --prefix` may choose
# another prefix than the one configured, and an installed tree may be moved.

include(GNUInstallDirs)

set(ZV_INSTALL_GAMESDIR "games" CACHE STRING
  "Folder under the prefix for the game's executable (Debian's games, or bin)")
set(ZV_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/zorvane2")
set(ZV_PACKAGE_MAINTAINER "ZORVANE 2 developers <zorvane2@example.org>" CACHE STRING
  "Maintainer field of the Debian package")

# The installed data as seen from the installed executable, worked out under
# a stand-in prefix (absolute folders given by the builder stay absolute).
cmake_path(ABSOLUTE_PATH ZV_INSTALL_GAMESDIR BASE_DIRECTORY "/prefix" OUTPUT_VARIABLE zv_games_abs)
cmake_path(ABSOLUTE_PATH ZV_INSTALL_DATA_DIR BASE_DIRECTORY "/prefix" OUTPUT_VARIABLE zv_data_abs)
file(RELATIVE_PATH zv_installed_data "${zv_games_abs}" "${zv_data_abs}")
# The source tree's content as seen from the build folder, where the
# executable is built; the game tries it only when it finds CMakeCache.txt
# beside itself, so an installed copy never wanders into ../content.
file(RELATIVE_PATH zv_build_content "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}/content")

target_compile_definitions(zorvane2 PRIVATE
  ZV_VERSION="${PROJECT_VERSION}"
  ZV_BUILD_CONTENT_DIR="${zv_build_content}"
  ZV_INSTALLED_DATA_DIR="${zv_installed_data}")

# Debian wants manual pages compressed, without a time stamp in the gzip
# header. Built with the game, so that installing after building only the
# zorvane2 target finds it.
set(zv_man_page "${CMAKE_BINARY_DIR}/zorvane2.6.gz")
add_custom_command(OUTPUT "${zv_man_page}"
  COMMAND gzip -9 -n -c "${CMAKE_SOURCE_DIR}/packaging/zorvane2.6" > "${zv_man_page}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/zorvane2.6"
  VERBATIM)
add_custom_target(zv_man_page DEPENDS "${zv_man_page}")
add_dependencies(zorvane2 zv_man_page)

set(ZV_APP_ID org.zorvane2.zorvane2)
install(TARGETS zorvane2 RUNTIME DESTINATION "${ZV_INSTALL_GAMESDIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${ZV_INSTALL_DATA_DIR}"
  PATTERN README EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/content/README" DESTINATION "${CMAKE_INSTALL_DOCDIR}" RENAME README.content)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${ZV_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${ZV_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/icons/zorvane2-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME zorvane2.png)
endforeach()
install(FILES "${zv_man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# The Debian package. Its run-time dependencies come from the libraries the
# executable links (dpkg-shlibdeps, from dpkg-dev); the font is loaded by
# name through fontconfig, and the quit question's text is drawn with the X
# server's own fonts, so neither shows up there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvane2)
set(CPACK_PACKAGE_VENDOR "ZORVANE 2 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based tactics for one player against the computer")
set(CPACK_PACKAGE_DESCRIPTION
  "Two sides fight over a 24 x 24 board of terrain: units move over ground\n\
that slows them, capture every town they step on and fight the enemies\n\
beside them. Towns pay for healing and reinforcements; the computer's units\n\
are seen only within sight of your units and towns.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-intl-japanese")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
