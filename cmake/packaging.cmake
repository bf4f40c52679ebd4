# What `make package` puts into the .deb, and how CPack builds it.
#
# Every install() rule of the project ends up in the package, with the
# install prefix /usr: files that the program finds relative to its own
# executable (a web-process extension, say) are found the same way once
# installed.
include(GNUInstallDirs)

set(VORLIX_APP_ID "com.vorlix.webapp")
set(VORLIX_RELEASE_DATE "2026-12-16" CACHE STRING "Release date of this version, for the AppStream metainfo (YYYY-MM-DD)")
set(VORLIX_SCREENSHOT_URL "https://vorlix.com/screenshots/panel.png" CACHE STRING
    "Where software centres fetch the screenshot named in the AppStream metainfo (a copy of docs/screenshot.png)")
set(VORLIX_PACKAGE_MAINTAINER "Vorlix Packaging <packages@vorlix.com>" CACHE STRING
    "Maintainer field of the .deb")

set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_out ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS vorlix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_pkg}/${VORLIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${_pkg}/${VORLIX_APP_ID}.metainfo.xml.in ${_out}/${VORLIX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_out}/${VORLIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The packaging icons under the names the desktop file and the window ask the
# icon theme for; the @2x file is the 256-pixel size.
foreach(pair "32x32.png:32x32" "128x128.png:128x128" "128x128@2x.png:256x256")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 file)
  list(GET pair 1 size)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${file}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps RENAME ${VORLIX_APP_ID}.png)
endforeach()

# Debian wants the changelog and manual page compressed, without a time stamp
# (-n) so that two builds give the same bytes.
find_program(VORLIX_GZIP gzip REQUIRED)
foreach(pair "changelog:changelog.gz" "vorlix.1:vorlix.1.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 src)
  list(GET pair 1 dst)
  add_custom_command(OUTPUT ${_out}/${dst}
                     COMMAND ${VORLIX_GZIP} -n -9 -c ${_pkg}/${src} > ${_out}/${dst}
                     DEPENDS ${_pkg}/${src} VERBATIM)
  list(APPEND _compressed ${_out}/${dst})
endforeach()
add_custom_target(vorlix_package_docs ALL DEPENDS ${_compressed})
install(FILES ${_out}/vorlix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg}/copyright ${_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlix)
set(CPACK_PACKAGE_VENDOR "Vorlix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORLIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vorlix.com/")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Depends comes from the libraries the executable links (dpkg-shlibdeps),
# after the two programs the engine runs web content through: without them
# the program refuses to start (its web content never runs unsandboxed).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bubblewrap, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vendor control panel in a desktop window
Vorlix shows the vendor's web control panel in a native window with the
standard menu bar, and hands web, mail and telephone links to the default
applications. Only the panel's own pages may call the application's
commands, and only those compiled in for them.")
# A test package swaps in another executable of the same tree (see
# packaging/swap_program.cmake); nothing else differs.
set(CPACK_PRE_BUILD_SCRIPTS ${_pkg}/swap_program.cmake)
include(CPack)
