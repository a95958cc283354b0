# Writes the part of kelvada-cli's manual page that help2man cannot find in the overview: one
# subsection per command with the options `kelvada-cli COMMAND --help` prints, in the order of the
# overview. Run as a script:
#   cmake -DCLI=path/to/kelvada-cli -DOUTPUT=file -P CliCommandsManSection.cmake
# A command whose help fails stops the build, so the page never lists a command without its options.

# The text of `CLI ARGS... --help`, set as roff that is printed as it stands.
function(kelvada_cli_help_as_roff result)
  execute_process(COMMAND ${CLI} ${ARGN} --help OUTPUT_VARIABLE help RESULT_VARIABLE exit_code)
  if(NOT exit_code EQUAL 0)
    message(FATAL_ERROR "kelvada-cli ${ARGN} --help ended with ${exit_code}")
  endif()
  string(REPLACE "\\" "\\e" help "${help}")
  string(REPLACE "-" "\\-" help "${help}")
  # A line that starts with a dot or an apostrophe would be read as a request.
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(STRIP "${help}" help)
  set(${result} "${help}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE overview RESULT_VARIABLE exit_code)
if(NOT exit_code EQUAL 0)
  message(FATAL_ERROR "kelvada-cli --help ended with ${exit_code}")
endif()
# The overview lists each command on a line of its own: two spaces, the name, its summary.
string(REGEX MATCHALL "\n  [a-z][a-z-]*  " command_lines "${overview}")
set(page "[SYNOPSIS]\n.B kelvada\\-cli\n\\fICOMMAND\\fR [\\fIOPTIONS\\fR]\n[COMMANDS]\nEach command has options of its own; \\fBkelvada\\-cli\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR prints them.\n")
foreach(line ${command_lines})
  string(STRIP "${line}" command)
  kelvada_cli_help_as_roff(help ${command})
  string(REPLACE "-" "\\-" heading "${command}")
  string(APPEND page ".SS ${heading}\n.nf\n${help}\n.fi\n")
endforeach()
if(NOT command_lines)
  message(FATAL_ERROR "kelvada-cli --help lists no command")
endif()
string(APPEND page "[SEE ALSO]\n.BR kelvada (1)\n")
file(WRITE ${OUTPUT} "${page}")
