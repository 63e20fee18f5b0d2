# Runs one program of the run folder in a fresh working folder and checks what it leaves.
# Called as: cmake -DPROGRAM=... -DWORK_DIR=... [-DCOPY=src>dest|...] [-DEXIT=0|nonzero]
#            [-DSAME=produced>expected|...] [-DABSENT=name|...] -P run_model_case.cmake
# Prints the program's output for the test's regular expressions; any failed check prints
# PROGRAM-TEST-FAILED (the tests fail on it).

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

macro(split_list var)
  string(REPLACE "|" ";" ${var} "${${var}}")
endmacro()

split_list(COPY)
foreach(pair IN LISTS COPY)
  string(REPLACE ">" ";" parts "${pair}")
  list(GET parts 0 source)
  list(GET parts 1 target)
  configure_file("${source}" "${WORK_DIR}/${target}" COPYONLY)
endforeach()

# Standard input closed at once: every pause must go on by itself.
execute_process(COMMAND "${PROGRAM}"
                WORKING_DIRECTORY "${WORK_DIR}"
                INPUT_FILE /dev/null
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                RESULT_VARIABLE status
                TIMEOUT 60)
message("${out}")
message("${err}")
message("exit status: ${status}")

set(failed FALSE)
if(DEFINED EXIT)
  if(EXIT STREQUAL "nonzero")
    if(status STREQUAL "0" OR NOT status MATCHES "^[0-9]+$")
      message("PROGRAM-TEST-FAILED: expected a non-zero exit status, got ${status}")
      set(failed TRUE)
    endif()
  elseif(NOT status STREQUAL "${EXIT}")
    message("PROGRAM-TEST-FAILED: expected exit status ${EXIT}, got ${status}")
    set(failed TRUE)
  endif()
endif()

split_list(SAME)
foreach(pair IN LISTS SAME)
  string(REPLACE ">" ";" parts "${pair}")
  list(GET parts 0 produced)
  list(GET parts 1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/${produced}" "${expected}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message("PROGRAM-TEST-FAILED: ${produced} differs from ${expected}")
    set(failed TRUE)
  endif()
endforeach()

split_list(ABSENT)
foreach(name IN LISTS ABSENT)
  if(EXISTS "${WORK_DIR}/${name}")
    message("PROGRAM-TEST-FAILED: ${name} was left behind")
    set(failed TRUE)
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "program test failed")
endif()
