# Installing (cmake --install DIR --prefix P) and the Debian package (cpack -G DEB):
# the command and the packer, the demo scene in P/share/dorvik (the command
# finds it beside itself), man pages, the docs and the bash completion.
include(GNUInstallDirs)

install(TARGETS dorvik dorvik-picpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dorvik)

# Man pages: docs/man/*.1 as written, and dorvik.1 made from the command's own
# --help (its options stay in step) with the sections of docs/man/dorvik.h2m.
file(GLOB MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1)
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(DORVIK_MAN ${CMAKE_BINARY_DIR}/man/dorvik.1)
  add_custom_command(
    OUTPUT ${DORVIK_MAN}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --output=${DORVIK_MAN}
      --name "show pictures and animation scripts for a host, in a window or headless"
      --include ${CMAKE_SOURCE_DIR}/docs/man/dorvik.h2m $<TARGET_FILE:dorvik>
    DEPENDS dorvik ${CMAKE_SOURCE_DIR}/docs/man/dorvik.h2m
    COMMENT "Making the man page dorvik.1")
  add_custom_target(dorvik-man ALL DEPENDS ${DORVIK_MAN})
  list(APPEND MAN_PAGES ${DORVIK_MAN})
else()
  message(WARNING "help2man is missing: dorvik.1 is not made (install the package help2man)")
endif()
install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

file(GLOB DOC_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${DOC_PAGES} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/host/dorvik.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME dorvik)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Dorvik developers <dorvik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion display program of the 16-bit Windows era")
set(CPACK_PACKAGE_DESCRIPTION
    "Dorvik shows Windows bitmaps, its own packed pictures and text animation scripts\n\
inside a host's window, rebuilt natively on a Win16-style platform of its own, in an\n\
SDL2 window or headless. Includes the picture packer dorvik-picpack and a demo scene.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries' dependencies always come from dpkg-shlibdeps, which
# cmake/cpack_checks.cmake looks for when the package is made (a missing one
# stops it, naming the package to install). SDL2 is opened with dlopen when a
# window opens, so dpkg-shlibdeps cannot see it; the font is data.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unifont, libsdl2-2.0-0")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_checks.cmake)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
