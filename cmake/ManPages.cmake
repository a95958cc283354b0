# The manual pages of kelvada and kelvada-cli, written at build time by help2man from the programs'
# own --help (the window program answers it without a display), and compressed as Debian wants
# them: gzip -9 without the name and time of the file (-n), so equal pages give equal packages.
# KELVADA_MAN_PAGES lists the compressed pages; the target kelvada_man_pages builds them. In the
# sanitizer builds a leak report at the end of a help text must not stop the build.
find_program(KELVADA_HELP2MAN help2man REQUIRED)
find_program(KELVADA_GZIP gzip REQUIRED)

set(KELVADA_MAN_DIR ${CMAKE_BINARY_DIR}/man)

# kelvada_man_page(TARGET NAME DESCRIPTION HELP2MAN-OPTIONS... [DEPENDS FILES...])
function(kelvada_man_page target name description)
  cmake_parse_arguments(PARSE_ARGV 3 page "" "" "DEPENDS")
  set(page_file ${KELVADA_MAN_DIR}/${name}.1)
  add_custom_command(OUTPUT ${page_file}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KELVADA_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            ${KELVADA_HELP2MAN} --no-info --section=1 "--name=${description}" ${page_UNPARSED_ARGUMENTS}
            --output=${page_file} $<TARGET_FILE:${target}>
    COMMAND ${KELVADA_GZIP} -9nf ${page_file}
    DEPENDS ${target} ${page_DEPENDS}
    COMMENT "Writing the manual page of ${name}")
  set_property(GLOBAL APPEND PROPERTY KELVADA_MAN_PAGES ${page_file}.gz)
endfunction()

file(WRITE ${KELVADA_MAN_DIR}/kelvada.include "[SEE ALSO]\n.BR kelvada\\-cli (1)\n")
kelvada_man_page(kelvada kelvada "design sewer manholes from precast concrete modules"
  --include=${KELVADA_MAN_DIR}/kelvada.include)

add_custom_command(OUTPUT ${KELVADA_MAN_DIR}/kelvada-cli.include
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:kelvada-cli> -DOUTPUT=${KELVADA_MAN_DIR}/kelvada-cli.include
          -P ${CMAKE_SOURCE_DIR}/cmake/CliCommandsManSection.cmake
  DEPENDS kelvada-cli ${CMAKE_SOURCE_DIR}/cmake/CliCommandsManSection.cmake
  COMMENT "Collecting the options of the kelvada-cli commands")
# kelvada-cli answers --help only; the version comes from the project.
kelvada_man_page(kelvada-cli kelvada-cli "design sewer manholes from precast concrete modules without windows"
  --version-string=${PROJECT_VERSION} --include=${KELVADA_MAN_DIR}/kelvada-cli.include
  DEPENDS ${KELVADA_MAN_DIR}/kelvada-cli.include)

get_property(KELVADA_MAN_PAGES GLOBAL PROPERTY KELVADA_MAN_PAGES)
add_custom_target(kelvada_man_pages ALL DEPENDS ${KELVADA_MAN_PAGES})
