# Installation like any Linux program: the two executables in bin/, the desktop entry and the
# icon theme files under share/, and a .deb (cpack -G DEB) that depends on Debian's packages.
include(GNUInstallDirs)
install(TARGETS orvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET orvane)
  install(TARGETS orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/orvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "ORVANE developers")
set(CPACK_PACKAGE_CONTACT "ORVANE developers <orvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Companion program of the two-channel spectrophotometer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)  # the build keeps its debug information, the package does not
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the executables load, with the versions they need, are derived by
# dpkg-shlibdeps (the project's own libraries are static); what is loaded without being linked
# is named here: Qt's platform plugins, and its translations for the Japanese standard dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET orvane)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
endif()
include(CPack)
