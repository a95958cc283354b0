# Installation and the Debian package. Layout under the prefix:
#   bin/kelvada                      the launcher: prepares the user's working directory, starts the program
#   bin/kelvada-cli                  the command line
#   libexec/kelvada/kelvada          the program itself
#   share/kelvada/pelkom.sdb         the delivered database (copied to users who have none)
#   share/kelvada/Languages, help    language files and help documents with the system sheets
#                                    (refreshed on every start)
#   share/kelvada/kelvada-order.schema.json   the JSON Schema of the order files
#   share/applications, metainfo, icons   the desktop launcher, AppStream data and the icon
include(GNUInstallDirs)

set(KELVADA_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR})
set(KELVADA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR})
configure_file(${CMAKE_SOURCE_DIR}/scripts/kelvada-launcher.sh ${CMAKE_BINARY_DIR}/install/kelvada @ONLY)

install(TARGETS kelvada RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kelvada)
install(TARGETS kelvada-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/install/kelvada DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/data/pelkom.sdb DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvada)
install(FILES ${CMAKE_SOURCE_DIR}/data/schema/kelvada-order.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvada)
foreach(folder Languages help)
  # Checked again at install time, so folders added after configuring are installed too.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/${folder} DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvada OPTIONAL)
endforeach()
# The system sheets of the help, written from the delivered catalogue at build time.
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/help/systems DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvada/help OPTIONAL)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/kelvada.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/io.kelvada.Kelvada.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/kelvada.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvada)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvada")
set(CPACK_PACKAGE_CONTACT "Kelvada maintainers <kelvada@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Design sewer manholes from precast concrete modules")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kelvada)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Libraries found by dpkg-shlibdeps (Qt Gui with its window plugins, Qt Svg with its image plugin).
# The documents' faces are compiled into the programs (cmake/DocumentFonts.cmake), so no font
# package is needed at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
