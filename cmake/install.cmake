# Installing and packaging the game: where its files go under a prefix, how
# the installed executable finds its content from there, and the Debian
# package (cpack -G DEB in the build folder).
#
# The executable looks for its content relative to its own folder, never at
# an absolute path fixed at build time: `cmake --install --prefix` may choose
# another prefix than the one configured, and an installed tree may be moved.

include(GNUInstallDirs)

# Installing (and so cpack) takes what is built, instead of first building
# every test, tool and benchmark: building the game is enough to install it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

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
# The message catalogues likewise (share/locale).
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_LOCALEDIR BASE_DIRECTORY "/prefix" OUTPUT_VARIABLE zv_locale_abs)
file(RELATIVE_PATH zv_installed_locale "${zv_games_abs}" "${zv_locale_abs}")
# The source tree's content as seen from the build folder, where the
# executable is built; the game tries it only when it finds CMakeCache.txt
# beside itself, so an installed copy never wanders into ../content.
file(RELATIVE_PATH zv_build_content "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}/content")

target_compile_definitions(zorvane2 PRIVATE
  ZV_VERSION="${PROJECT_VERSION}"
  ZV_BUILD_CONTENT_DIR="${zv_build_content}"
  ZV_INSTALLED_DATA_DIR="${zv_installed_data}"
  ZV_INSTALLED_LOCALE_DIR="${zv_installed_locale}")

# The whole symbol table bound at start, so that relocation leaves the
# table of library addresses read-only (Debian's hardening asks for it).
target_link_options(zorvane2 PRIVATE -Wl,-z,now)

# Debian wants the manual page and the changelog compressed, without a time
# stamp in the gzip header. Made with the game, so that installing after
# building only the zorvane2 target finds them.
configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.in" "${CMAKE_BINARY_DIR}/changelog" @ONLY)
set(zv_man_page "${CMAKE_BINARY_DIR}/zorvane2.6.gz")
set(zv_changelog "${CMAKE_BINARY_DIR}/changelog.gz")
add_custom_command(OUTPUT "${zv_man_page}" "${zv_changelog}"
  COMMAND gzip -9 -n -c "${CMAKE_SOURCE_DIR}/packaging/zorvane2.6" > "${zv_man_page}"
  COMMAND gzip -9 -n -c "${CMAKE_BINARY_DIR}/changelog" > "${zv_changelog}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/zorvane2.6" "${CMAKE_BINARY_DIR}/changelog"
  VERBATIM)
add_custom_target(zv_packaging_docs DEPENDS "${zv_man_page}" "${zv_changelog}")
add_dependencies(zorvane2 zv_packaging_docs)

set(ZV_APP_ID org.zorvane2.zorvane2)
install(TARGETS zorvane2 RUNTIME DESTINATION "${ZV_INSTALL_GAMESDIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${ZV_INSTALL_DATA_DIR}"
  PATTERN README EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/content/README" DESTINATION "${CMAKE_INSTALL_DOCDIR}" RENAME README.content)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${zv_changelog}" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/lintian-overrides"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME zorvane2)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${ZV_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${ZV_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/icons/zorvane2-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME zorvane2.png)
endforeach()
install(FILES "${zv_man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
foreach(lang ${ZV_LANGUAGES})
  install(FILES "${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/zorvane2.mo"
    DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES")
endforeach()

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
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# The installed game: laid out, moved, started from / and closed, its command
# line and the files for the desktop validated.
enable_testing()
add_test(NAME Install.ScratchPrefix
  COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR})
set_tests_properties(Install.ScratchPrefix PROPERTIES TIMEOUT 300)
# In a real window: the installed game with --data naming a copy whose
# first scenario is broken. Alone, like every test that opens a window.
find_program(XVFB_PROGRAM Xvfb)
find_program(XDOTOOL_PROGRAM xdotool)
if(XVFB_PROGRAM AND XDOTOOL_PROGRAM)
  add_test(NAME Install.OwnScenarioFolder
    COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/installed_e2e.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_SOURCE_DIR}/tests/data/broken_scenario ${CMAKE_BINARY_DIR}/installed-e2e)
  set_tests_properties(Install.OwnScenarioFolder PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
if(ZV_SANITIZE)
  # The system's libraries leave a few blocks at exit (see the file).
  set_tests_properties(Install.ScratchPrefix PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/e2e/lsan.supp")
  if(TEST Install.OwnScenarioFolder)
    set_tests_properties(Install.OwnScenarioFolder PROPERTIES ENVIRONMENT
      "${ZV_WINDOW_SANITIZER_ENV}")
  endif()
endif()
