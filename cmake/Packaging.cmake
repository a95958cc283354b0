# Installation and the Debian package. Layout under the prefix:
#   bin/kelvada                      the launcher: prepares the user's working directory, starts the program
#   bin/kelvada-cli                  the command line
#   libexec/kelvada/kelvada          the program itself
#   share/kelvada/pelkom.sdb         the delivered database (copied to users who have none)
#   share/kelvada/Languages, help    language files and help documents with the system sheets
#                                    (refreshed on every start)
#   share/kelvada/kelvada-order.schema.json   the JSON Schema of the order files
#   share/applications, metainfo, icons   the desktop launcher, AppStream data and the icon
#   share/man/man1                   the manual pages of kelvada and kelvada-cli
#   share/doc/kelvada                README (the user's data, backing it up, the first maintenance
#                                    password), copyright (machine-readable), changelog.gz
#   share/doc-base                   the help documents declared to the system's documentation index
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)
# cpack and the install target take what has been built, as `cmake --install` does, instead of
# building every target first: build, then install or package. The package test depends on exactly
# what is installed and so never builds while other suites run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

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

install(FILES ${KELVADA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's documents. The changelog is in Debian's format (the package is its own upstream, so
# Debian calls it native and wants it as changelog.gz); its newest entry must be this version.
set(KELVADA_PACKAGE_DOCS ${CMAKE_SOURCE_DIR}/data/package)
file(STRINGS ${KELVADA_PACKAGE_DOCS}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^kelvada \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/package/changelog begins with \"${changelog_head}\": "
                      "its first entry must be the one of version ${PROJECT_VERSION}")
endif()
set(KELVADA_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${KELVADA_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
  COMMAND ${KELVADA_GZIP} -9nc ${KELVADA_PACKAGE_DOCS}/changelog > ${KELVADA_CHANGELOG_GZ}
  DEPENDS ${KELVADA_PACKAGE_DOCS}/changelog
  COMMENT "Compressing the changelog of the package")
add_custom_target(kelvada_package_docs ALL DEPENDS ${KELVADA_CHANGELOG_GZ})
set(KELVADA_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/kelvada)
install(FILES ${KELVADA_PACKAGE_DOCS}/README ${KELVADA_PACKAGE_DOCS}/copyright ${KELVADA_CHANGELOG_GZ}
        DESTINATION ${KELVADA_INSTALL_DOCDIR})
# The HTML help stays where the program finds it (share/kelvada/help), so the program never needs
# share/doc (which minimal systems leave out); share/doc/kelvada/html links to it, and doc-base makes
# it known there to the documentation browsers, with the paths of the package.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
file(CREATE_LINK ../../kelvada/help ${CMAKE_BINARY_DIR}/package/html SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/package/html DESTINATION ${KELVADA_INSTALL_DOCDIR})
set(KELVADA_PACKAGE_PREFIX /usr)
configure_file(${KELVADA_PACKAGE_DOCS}/kelvada-userguide.doc-base ${CMAKE_BINARY_DIR}/package/doc-base/kelvada-userguide @ONLY)
configure_file(${KELVADA_PACKAGE_DOCS}/kelvada-appref.doc-base ${CMAKE_BINARY_DIR}/package/doc-base/kelvada-appref @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/doc-base/kelvada-userguide ${CMAKE_BINARY_DIR}/package/doc-base/kelvada-appref
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvada)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvada")
set(CPACK_PACKAGE_CONTACT "Kelvada maintainers <maintainers@kelvada.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Design sewer manholes from precast concrete modules")
# The extended description; CPack puts the summary line before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kelvada keeps projects of sections of sewer manholes. For each manhole it
picks the stack of precast concrete modules (cover, adjusting rings, taper,
shaft and base modules with their pipe connectors) from the manufacturer's
catalogue, checks it against the catalogue's rules and prices it in the
project's currency. It prints the module list and the consignation forms the
factory builds from, and saves them as PDF.

The package holds the program with its delivered catalogue and the command
line kelvada-cli, which does the same work without windows.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kelvada)
set(CPACK_PACKAGING_INSTALL_PREFIX ${KELVADA_PACKAGE_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Libraries found by dpkg-shlibdeps (Qt Gui with its window plugins, Qt Svg with its image plugin).
# The documents' faces are compiled into the programs (cmake/DocumentFonts.cmake), so no font
# package is needed at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Help menu and the saved documents open in the desktop's programs through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Programs without their symbol tables, as a distribution ships them.
set(CPACK_STRIP_FILES ON)
include(CPack)
