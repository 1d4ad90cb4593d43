# Installing (cmake --install DIR --prefix P) and the Debian package (cpack -G DEB):
# the command and the packer, the demo scene in P/share/dorvik (the command
# finds it beside itself), man pages, the docs and the bash completion, and
# what the desktop needs: the file types, the desktop entry, the icons, the
# thumbnailer and the AppStream metadata (desktop/).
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
# Installed compressed, as Debian's policy asks (gzip -9n: the same bytes
# each build).
set(MAN_PAGES_GZ "")
foreach(page ${MAN_PAGES})
  get_filename_component(name ${page} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${page} > ${compressed}
    DEPENDS ${page} COMMENT "Compressing ${name}")
  list(APPEND MAN_PAGES_GZ ${compressed})
endforeach()
set(CHANGELOG_GZ ${CMAKE_BINARY_DIR}/desktop/changelog.gz)
add_custom_command(OUTPUT ${CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/desktop/changelog > ${CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/desktop/changelog COMMENT "Compressing the changelog")
add_custom_target(dorvik-compressed ALL DEPENDS ${MAN_PAGES_GZ} ${CHANGELOG_GZ})
install(FILES ${MAN_PAGES_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

file(GLOB DOC_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${DOC_PAGES} ${CMAKE_SOURCE_DIR}/desktop/copyright
        ${CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop: file types, entry, thumbnailer and AppStream metadata; the
# hicolor icons drawn from the program's own icon (tools/icons), and the
# demo's screenshot that the metadata shows, made by Dorvik itself.
set(DESKTOP_ID org.dorvik.Dorvik)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/dorvik-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME dorvik.xml)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/dorvik.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(ICON_DIR ${CMAKE_BINARY_DIR}/desktop/icons)
set(ICON_FILES "")
foreach(size 32 64 128 256)
  list(APPEND ICON_FILES ${ICON_DIR}/${size}x${size}/apps/dorvik.png)
endforeach()
add_custom_command(OUTPUT ${ICON_FILES}
  COMMAND dorvik-icons ${ICON_DIR}
  DEPENDS dorvik-icons COMMENT "Drawing the icon theme's PNGs")
add_custom_target(dorvik-icon-theme ALL DEPENDS ${ICON_FILES})
install(DIRECTORY ${ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(DEMO_SCREENSHOT ${CMAKE_BINARY_DIR}/desktop/screenshot.png)
add_custom_command(OUTPUT ${DEMO_SCREENSHOT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop
  COMMAND $<TARGET_FILE:dorvik> --headless --seed 1 --run 3000 --snapshot ${DEMO_SCREENSHOT}
          --events /dev/null
  DEPENDS dorvik ${CMAKE_SOURCE_DIR}/samples/demo.rud COMMENT "Making the demo's screenshot")
add_custom_target(dorvik-screenshot ALL DEPENDS ${DEMO_SCREENSHOT})
install(FILES ${DEMO_SCREENSHOT} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/host/dorvik.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME dorvik)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Dorvik developers <maintainers@dorvik.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dorvik.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion display program of the 16-bit Windows era")
# Lines of at most 80 characters, as Debian's description format asks.
set(CPACK_PACKAGE_DESCRIPTION
    "Dorvik shows Windows bitmaps, its own packed pictures and text animation\n\
scripts inside a host's window, rebuilt natively on a Win16-style platform of\n\
its own, in an SDL2 window or headless. Includes the picture packer\n\
dorvik-picpack and a demo scene.")
set(CPACK_STRIP_FILES ON)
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
# Ctrl+S asks xdg-user-dir for the pictures folder.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-user-dirs")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
