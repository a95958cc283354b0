# The documents' face. EB Garamond (fonts-ebgaramond) draws old-style figures by default and its bold
# is a draft without accents or "€", so the build derives "Kelvada Garamond" from its regular and
# italic faces with lining figures by default (scripts/derive-document-font.py, python3-fonttools)
# and compiles both into kelvada_documents as the Qt resources :/fonts/<file>. Bold text is the
# regular or italic face emboldened, so bold prints every glyph the regular face has. Being inside
# the programs, the faces need no font package at run time and cannot differ between machines; each
# face's copyright notice and licence (SIL Open Font License) is installed as
# share/doc/kelvada/<face>.licence.txt.
#
# kelvada_document_fonts(TARGET) adds the compiled resources to TARGET.
include(GNUInstallDirs)

set(KELVADA_DOCUMENT_FONT_FAMILY "Kelvada Garamond")
set(KELVADA_DOCUMENT_FONT_STYLES Regular Italic)

find_path(KELVADA_EBGARAMOND_DIR EBGaramond12-Regular.otf
          PATHS /usr/share/fonts/opentype/ebgaramond NO_DEFAULT_PATH)
if(NOT KELVADA_EBGARAMOND_DIR)
  message(FATAL_ERROR "EB Garamond was not found: install the Debian package fonts-ebgaramond")
endif()

# Debian's interpreter first: the one that python3-fonttools serves.
find_program(KELVADA_FONT_PYTHON NAMES python3 HINTS /usr/bin)
if(KELVADA_FONT_PYTHON)
  execute_process(COMMAND ${KELVADA_FONT_PYTHON} -c "import fontTools.ttLib" RESULT_VARIABLE fonttools_missing
                  OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT KELVADA_FONT_PYTHON OR fonttools_missing)
  unset(KELVADA_FONT_PYTHON CACHE)
  message(FATAL_ERROR "Python 3 with fontTools was not found: install the Debian package python3-fonttools")
endif()

function(kelvada_document_fonts TARGET)
  set(font_dir ${CMAKE_BINARY_DIR}/fonts)
  set(script ${CMAKE_SOURCE_DIR}/scripts/derive-document-font.py)
  string(REPLACE " " "" file_stem "${KELVADA_DOCUMENT_FONT_FAMILY}")
  set(faces "")
  set(qrc_files "")
  foreach(style ${KELVADA_DOCUMENT_FONT_STYLES})
    set(source ${KELVADA_EBGARAMOND_DIR}/EBGaramond12-${style}.otf)
    set(face ${font_dir}/${file_stem}-${style}.otf)
    set(licence ${font_dir}/${file_stem}-${style}.licence.txt)
    add_custom_command(OUTPUT ${face} ${licence}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${font_dir}
      COMMAND ${KELVADA_FONT_PYTHON} ${script} ${source} ${face} "${KELVADA_DOCUMENT_FONT_FAMILY}" ${licence}
      DEPENDS ${script} ${source}
      COMMENT "Deriving the documents' face ${file_stem}-${style}.otf from EB Garamond"
      VERBATIM)
    list(APPEND faces ${face} ${licence})
    install(FILES ${licence} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvada)
    string(APPEND qrc_files "    <file>${file_stem}-${style}.otf</file>\n")
  endforeach()

  set(qrc ${font_dir}/documentfonts.qrc)
  file(CONFIGURE OUTPUT ${qrc} CONTENT "<RCC>\n  <qresource prefix=\"/fonts\">\n${qrc_files}  </qresource>\n</RCC>\n")
  set(compiled ${font_dir}/qrc_documentfonts.cpp)
  add_custom_command(OUTPUT ${compiled}
    COMMAND Qt6::rcc --name documentfonts -o ${compiled} ${qrc}
    DEPENDS ${qrc} ${faces}
    COMMENT "Compiling the documents' faces into the program"
    VERBATIM)
  set_source_files_properties(${compiled} PROPERTIES GENERATED ON SKIP_AUTOGEN ON)
  target_sources(${TARGET} PRIVATE ${compiled})
endfunction()
