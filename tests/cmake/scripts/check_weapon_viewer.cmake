# Run as a script (cmake -P) with VORTEX (the program) and WORK (a scratch folder).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(COMMAND "${VORTEX}" --weapon 1101 --headless --frames 30 --screenshot "${WORK}/weapon.png"
                        --data-dir "${WORK}/data"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/weapon.png")
  message(FATAL_ERROR "--weapon 1101 exited ${status} without its picture:\n${err}")
endif()

# An id the database lacks, and an id that is no number: exit status 2 with the reason.
foreach(id 99999 abc)
  execute_process(COMMAND "${VORTEX}" --weapon ${id} --headless --frames 5 --data-dir "${WORK}/data"
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 2)
    message(FATAL_ERROR "--weapon ${id} exited ${status}, not 2:\n${err}")
  endif()
  if(id STREQUAL "abc")
    set(reason "needs a whole-number id")
  else()
    set(reason "no weapon has this id")
  endif()
  string(FIND "${err}" "${reason}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "--weapon ${id} did not say \"${reason}\":\n${err}")
  endif()
endforeach()
