# Installation of the Linux program and its Debian package.
# `cmake --install` puts the program in bin/, its launcher in
# share/applications/, its icons in the hicolor theme, its AppStream metainfo,
# its manual page and, under share/doc/tamsel/, its copyright and changelog;
# `cpack` (DEB) wraps the same files for Debian 12.
if(WIN32 OR NOT TARGET tamsel)
  return()
endif()

include(GNUInstallDirs)

install(TARGETS tamsel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tamsel)
# A stripped install (cpack, `cmake --install --strip`) strips as Debian does,
# also dropping the compiler's notes, which nothing at run time reads.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tamsel\"
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR \"strip of tamsel failed: \${stripped}\")
    endif()
  endif()
" COMPONENT tamsel)

# The launcher names the installed program by its absolute path, so it is
# written at install time, when the prefix is known.
install(CODE "
  set(TAMSEL_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/res/tamsel.desktop.in\")
  set(TAMSEL_DESKTOP_WORK \"${CMAKE_BINARY_DIR}/packaging\")
  set(TAMSEL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(TAMSEL_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
" COMPONENT tamsel)

# Icons in the sizes drawn for the program, as the theme's "tamsel".
foreach(size 16 32 48 64 128 256)
  set(icon ${PROJECT_SOURCE_DIR}/res/tamsel-${size}.png)
  if(EXISTS ${icon})
    install(FILES ${icon} RENAME tamsel.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            COMPONENT tamsel)
  endif()
endforeach()

set(packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/tamsel)
# What software centres list (AppStream), and the machine-readable copyright.
install(FILES ${packaging}/io.github.tamsel.tamsel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT tamsel)
install(FILES ${packaging}/copyright DESTINATION ${docdir} COMPONENT tamsel)
# The changelog and the manual page, compressed (NAME.gz).
function(tamsel_install_compressed source destination)
  get_filename_component(name "${source}" NAME)
  install(CODE "
    set(TAMSEL_COMPRESS_SOURCE \"${source}\")
    set(TAMSEL_COMPRESS_WORK \"${CMAKE_BINARY_DIR}/packaging\")
    set(TAMSEL_COMPRESS_NAME \"${name}.gz\")
    set(TAMSEL_COMPRESS_DESTINATION \"${destination}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallCompressed.cmake\")
  " COMPONENT tamsel)
endfunction()
tamsel_install_compressed(${packaging}/changelog ${docdir})
tamsel_install_compressed(${packaging}/tamsel.1 ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: only the program's own files, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamsel)
set(CPACK_PACKAGE_VENDOR "Tamsel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drop files or folders on a small window to back them up")
set(CPACK_PACKAGE_DESCRIPTION
    "Tamsel keeps a small always-on-top window beside the file manager. Each file or\n"
    "folder dropped on it is backed up at once, as a dated plain copy or a dated ZIP\n"
    "archive, into a backup folder beside the item or under a folder of your choice.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tamsel.github.io/")
set(CPACK_PACKAGE_CONTACT "Tamsel developers <tamsel@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)  # a stripped install: the rule above strips as Debian does
set(CPACK_COMPONENTS_ALL tamsel)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps (Qt 6 Widgets, zlib, the C++
# runtime); Qt's X11 display plugin comes with libqt6gui6 among them. What
# the program runs and no link shows: xdg-open, which opens the backup
# folders and the home page (check-dist holds this list to the binary).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
# The font the windows' fixed layout is made for, one for the rest of the
# text, and Qt's own Chinese translations, which only the folder picker's
# buttons use.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-arphic-uming, fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
