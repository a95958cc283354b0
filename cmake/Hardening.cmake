# The hardening a distribution builds its programs with (Debian's dpkg-buildflags): position
# independent executables, the strong stack protector with stack clash protection, control flow
# protection where the processor has it, fortified libc calls, and relocations made read-only before
# the program starts (RELRO with immediate binding). Applied through kelvada_options, so the
# libraries, the programs, the tools and the tests are all built alike.
#
# The sanitizer and fuzz builds leave it out: the fortified calls would hide faults from the address
# sanitizer. Fortification needs an optimizing build, so a Debug build has everything but that.
# KELVADA_HARDENED tells whether the programs of this build carry the whole set (the package test
# checks it).
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(KELVADA_HARDENED OFF)
if(KELVADA_SANITIZE OR KELVADA_FUZZ)
  return()
endif()

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

target_compile_options(kelvada_options INTERFACE -fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "KELVADA_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    target_compile_options(kelvada_options INTERFACE ${flag})
  endif()
endforeach()
# Undefined first: a compiler that defines it already would otherwise warn of the redefinition. The
# suites' own code is compiled without optimization (see KELVADA_TEST_CODE), which fortification needs.
set(kelvada_fortify $<AND:$<NOT:$<CONFIG:Debug>>,$<NOT:$<BOOL:$<TARGET_PROPERTY:KELVADA_TEST_CODE>>>>)
target_compile_options(kelvada_options INTERFACE
  $<${kelvada_fortify}:-U_FORTIFY_SOURCE> $<${kelvada_fortify}:-D_FORTIFY_SOURCE=2>)
target_link_options(kelvada_options INTERFACE LINKER:-z,relro LINKER:-z,now)

if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(KELVADA_HARDENED ON)
endif()
