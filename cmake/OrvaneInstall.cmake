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
# Debian's package names of what the executables load (the project's own libraries are static).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libsqlite3-0, libxml2")
if(TARGET orvane)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
         ", libqt6core6, libqt6gui6, libqt6widgets6, libqt6network6, libqt6svg6, qt6-qpa-plugins")
endif()
include(CPack)
