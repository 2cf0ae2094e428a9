# Runs PROGRAM with ARGUMENTS ("|"-separated) and INPUT, if given, on its
# standard input, and writes its standard output to OUTPUT; fails the build
# when the program fails or complains.
#   cmake -DPROGRAM=<file> [-DARGUMENTS=<a|b>] [-DINPUT=<file>] -DOUTPUT=<file> -P WriteOutput.cmake
set(arguments)
if(DEFINED ARGUMENTS)
  string(REPLACE "|" ";" arguments "${ARGUMENTS}")
endif()
set(input)
if(DEFINED INPUT)
  set(input INPUT_FILE "${INPUT}")
endif()
execute_process(COMMAND "${PROGRAM}" ${arguments} ${input}
  OUTPUT_FILE "${OUTPUT}.part"
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "${PROGRAM} failed (${result}): ${errors}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
