# Precompiled headers. Parsing the Qt headers is about half the compile time of a typical file here
# (more in the test suites, which all pull in QtTest), so the Qt and standard headers that most
# files include are parsed once per kind of target and reused by every target of that kind:
#   core        the core libraries, the command line and the tools that link only the core (no widgets)
#   ui          the window libraries and the tools that link them
#   test_core   the test suites and benchmarks that link no widgets
#   test_ui     the test suites that link the windows
# The first target of a kind compiles the header; the others reuse it (REUSE_FROM), so every target
# of a kind must be compiled with the same flags and Qt modules, which the kinds above group.
# Only Qt and standard headers go in: a header of ours would hide an include that runs against the
# layers, and a widget header in "core" would hide a widget include in the core.
#
# KELVADA_PCH is on by default without ccache (it would need its pch sloppiness settings to hit),
# with GCC and with clang. Clang (the sanitizer build of ./test) stops at a header whose flags or
# definitions contradict its user's, where GCC only falls back to parsing; the kinds above keep them
# alike. The fuzz build is left without: its coverage instrumentation is not the suites'.

if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" OR KELVADA_FUZZ
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(kelvada_pch_default OFF)
else()
  set(kelvada_pch_default ON)
endif()
option(KELVADA_PCH "Precompile the Qt and standard headers most files include" ${kelvada_pch_default})

set(KELVADA_PCH_CORE_HEADERS
  <algorithm> <cmath> <functional> <map> <memory> <optional> <stdexcept> <string> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QFont> <QHash> <QImage> <QList> <QLocale> <QPainter>
  <QRegularExpression> <QString> <QStringList> <QTextStream>)
set(KELVADA_PCH_UI_HEADERS ${KELVADA_PCH_CORE_HEADERS}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QFileDialog>
  <QGroupBox> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPlainTextEdit>
  <QPushButton> <QRadioButton> <QTableWidget> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(KELVADA_PCH_TEST_CORE_HEADERS ${KELVADA_PCH_CORE_HEADERS} <QProcess> <QTemporaryDir> <QTest>)
set(KELVADA_PCH_TEST_UI_HEADERS ${KELVADA_PCH_UI_HEADERS} <QProcess> <QTemporaryDir> <QTest>)

# kelvada_precompile(TARGET KIND): TARGET uses the precompiled headers of KIND.
function(kelvada_precompile target kind)
  if(NOT KELVADA_PCH)
    return()
  endif()
  string(TOUPPER ${kind} upper)
  if(NOT DEFINED KELVADA_PCH_${upper}_HEADERS)
    message(FATAL_ERROR "kelvada_precompile: unknown kind ${kind}")
  endif()
  get_property(donor GLOBAL PROPERTY KELVADA_PCH_DONOR_${upper})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${KELVADA_PCH_${upper}_HEADERS})
    set_property(GLOBAL PROPERTY KELVADA_PCH_DONOR_${upper} ${target})
  endif()
endfunction()
