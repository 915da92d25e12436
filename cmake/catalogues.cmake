# The game's texts in each language: po/LANG.po compiled by msgfmt into
# locale/LANG/LC_MESSAGES/zorvane2.mo of the build folder, where the game
# run from its build folder finds them (install.cmake installs them under
# share/locale). The texts written in the program are Japanese, so ja.po
# gives every message back as it is; a language is added by adding its
# code here and its po/LANG.po (README, "Languages").
set(ZV_LANGUAGES ja en)

find_program(MSGFMT_EXECUTABLE msgfmt)
if(NOT MSGFMT_EXECUTABLE)
  message(FATAL_ERROR "msgfmt (GNU gettext) is needed to build the message catalogues: run setup.sh")
endif()

set(zv_catalogues "")
foreach(lang ${ZV_LANGUAGES})
  set(zv_po "${CMAKE_SOURCE_DIR}/po/${lang}.po")
  set(zv_mo_dir "${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES")
  # --check: a format whose conversions differ from its msgid's fails the
  # build instead of printing garbage in the game.
  add_custom_command(OUTPUT "${zv_mo_dir}/zorvane2.mo"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${zv_mo_dir}"
    COMMAND "${MSGFMT_EXECUTABLE}" --check -o "${zv_mo_dir}/zorvane2.mo" "${zv_po}"
    DEPENDS "${zv_po}"
    VERBATIM)
  list(APPEND zv_catalogues "${zv_mo_dir}/zorvane2.mo")
endforeach()
add_custom_target(zv_catalogues ALL DEPENDS ${zv_catalogues})
add_dependencies(zorvane2 zv_catalogues)
