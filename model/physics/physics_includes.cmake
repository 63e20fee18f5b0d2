# The physics layer's rule: every #include of model/physics/ names a header of model/physics/
# ("model/physics/NAME.h") or a standard library header (<name>, lowercase, no extension).
# Sets `result` to the offending lines (file:line: text), empty when none.
function(quarn_check_physics_includes folder result)
  file(GLOB files ${folder}/*.h ${folder}/*.cpp)
  set(bad "")
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"model/physics/[A-Za-z0-9_]+\\.h\"")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<[a-z_]+>")
      else()
        get_filename_component(name ${file} NAME)
        string(APPEND bad "  model/physics/${name}: ${line}\n")
      endif()
    endforeach()
  endforeach()
  set(${result} "${bad}" PARENT_SCOPE)
endfunction()

# As a script (cmake -DFOLDER=... -P physics_includes.cmake): fails on an offending include.
if(CMAKE_SCRIPT_MODE_FILE AND FOLDER)
  quarn_check_physics_includes(${FOLDER} bad)
  if(bad)
    message(FATAL_ERROR "includes outside the physics and the standard library:\n${bad}")
  endif()
  message(STATUS "model/physics includes only itself and the standard library")
endif()
