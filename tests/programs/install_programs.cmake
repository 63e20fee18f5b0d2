# cmake --install into a scratch prefix puts every program of the run folder into its bin, and
# the user's guide beside them (QuarnEnv's HELP opens it from its own folder).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(programs quarn 1qn check quarn-calibrate quarn-batch)
if(EXISTS ${BUILD}/run/QuarnEnv)
  list(APPEND programs QuarnEnv)
endif()
foreach(program ${programs} read.me.txt)
  if(NOT EXISTS ${PREFIX}/bin/${program})
    message(FATAL_ERROR "${program} is not in ${PREFIX}/bin")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
