# pip install --no-build-isolation ./python into a scratch prefix (offline, building the
# module in this build folder), then the package imports from there with its signatures.
file(REMOVE_RECURSE ${SCRATCH})
set(ENV{QUARN_CMAKE_BUILD_DIR} ${BUILD})
set(ENV{QUARN_SETUP_BUILD_BASE} ${SCRATCH}/setup-build)
execute_process(COMMAND ${PYTHON} -m pip install --no-build-isolation --no-deps --no-index
                        --prefix ${SCRATCH}/prefix ${SOURCE}/python
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pip install failed (${status}):\n${out}\n${err}")
endif()
file(GLOB_RECURSE init ${SCRATCH}/prefix/*.py)
list(FILTER init INCLUDE REGEX "/quarn/__init__[.]py$")
if(NOT init)
  message(FATAL_ERROR "no quarn package under ${SCRATCH}/prefix")
endif()
list(GET init 0 first)
get_filename_component(package ${first} DIRECTORY)
get_filename_component(site ${package} DIRECTORY)
set(ENV{PYTHONPATH} ${site})
execute_process(COMMAND ${PYTHON} -c
  "import inspect, quarn; assert quarn.__file__.startswith('${site}'), quarn.__file__; print(inspect.signature(quarn.read_met), quarn.run_lake_yaml.__doc__ is not None)"
  WORKING_DIRECTORY ${SCRATCH}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "fill_gaps=0\\) True")
  message(FATAL_ERROR "the installed package does not import (${status}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
