# Runs one program of the run folder in a fresh working folder and checks what it leaves.
# Called as: cmake -DPROGRAM=... -DWORK_DIR=... [-DCOPY=src>dest|...] [-DEXIT=0|nonzero]
#            [-DSAME=produced>expected|...] [-DABSENT=name|...]
#            [-DRECORDS=file>count>step-less record text] [-DLINE_COUNT=file>lines]
#            [-DREADER=command|args] [-DDIGESTS=produced>sha256|...]
#            [-DARGS=arg|...] [-DEDIT=file>line>text|...] -P run_model_case.cmake
# EDIT replaces line `line` (1-based) of a copied file by `text` (CR LF kept); ARGS are the
# program's arguments. RECORDS writes a forcing file of `count` records numbered from 1; READER takes the
# program's standard output through a pipe (a reader that stops early closes the console).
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

split_list(EDIT)
foreach(edit IN LISTS EDIT)
  string(REPLACE ">" ";" parts "${edit}")
  list(GET parts 0 target)
  list(GET parts 1 line_number)
  list(LENGTH parts part_count)
  set(replacement "")
  if(part_count GREATER 2)
    list(GET parts 2 replacement)
  endif()
  file(READ "${WORK_DIR}/${target}" original)
  # Lines split on LF; each keeps its CR. No line of these fixtures holds a semicolon.
  string(REPLACE "\n" ";" lines "${original}")
  math(EXPR index "${line_number} - 1")
  list(REMOVE_AT lines ${index})
  list(INSERT lines ${index} "${replacement}\r")
  string(REPLACE ";" "\n" edited "${lines}")
  file(WRITE "${WORK_DIR}/${target}" "${edited}")
endforeach()

split_list(ARGS)

if(DEFINED RECORDS AND NOT RECORDS STREQUAL "")
  string(REPLACE ">" ";" parts "${RECORDS}")
  list(GET parts 0 target)
  list(GET parts 1 count)
  list(GET parts 2 record)
  set(text "")
  foreach(i RANGE 1 ${count})
    string(APPEND text "${i} ${record}\r\n")
  endforeach()
  file(WRITE "${WORK_DIR}/${target}" "${text}")
endif()

set(reader_command)
if(DEFINED READER AND NOT READER STREQUAL "")
  string(REPLACE "|" ";" reader "${READER}")
  set(reader_command COMMAND ${reader})
endif()

# Standard input closed at once: every pause must go on by itself.
execute_process(COMMAND "${PROGRAM}" ${ARGS} ${reader_command}
                WORKING_DIRECTORY "${WORK_DIR}"
                INPUT_FILE /dev/null
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                RESULTS_VARIABLE statuses
                TIMEOUT 60)
list(GET statuses 0 status)  # the program's, not the reader's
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

# A whole run's result files checked by their SHA-256 digests, so that no big golden file
# needs to be kept: any change of a single character changes the digest.
split_list(DIGESTS)
foreach(pair IN LISTS DIGESTS)
  string(REPLACE ">" ";" parts "${pair}")
  list(GET parts 0 produced)
  list(GET parts 1 expected)
  if(EXISTS "${WORK_DIR}/${produced}")
    file(SHA256 "${WORK_DIR}/${produced}" digest)
  else()
    set(digest "(no file)")
  endif()
  if(NOT digest STREQUAL expected)
    message("PROGRAM-TEST-FAILED: ${produced} has the digest ${digest}, expected ${expected}")
    set(failed TRUE)
  endif()
endforeach()

if(DEFINED LINE_COUNT AND NOT LINE_COUNT STREQUAL "")
  string(REPLACE ">" ";" parts "${LINE_COUNT}")
  list(GET parts 0 name)
  list(GET parts 1 wanted)
  file(STRINGS "${WORK_DIR}/${name}" lines)
  list(LENGTH lines found)
  if(NOT found EQUAL wanted)
    message("PROGRAM-TEST-FAILED: ${name} holds ${found} lines, expected ${wanted}")
    set(failed TRUE)
  endif()
endif()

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
