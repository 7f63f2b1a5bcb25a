# Run with -DBUILD=<build folder> -DWORK=<scratch folder>: installs the build into a fresh prefix and
# plays from it. The installed programs must find the installed resources by themselves, from any
# current folder, and everything a desktop needs must be in its place.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/elsewhere ${WORK}/home)
set(ENV{HOME} ${WORK}/home)
set(ENV{XDG_DATA_HOME} ${WORK}/home/.local/share)
set(stage ${WORK}/stage)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

set(missing "")
set(expected bin/vortex bin/vortex-tool share/vortex/res/cfg/vortex.dat share/vortex/res/cfg/vortex.db
    share/applications/vortex.desktop share/metainfo/org.vortex.Vortex.metainfo.xml
    share/icons/hicolor/scalable/apps/vortex.svg share/man/man6/vortex.6 share/man/man1/vortex-tool.1
    share/doc/vortex/README.md share/doc/vortex/architecture.md share/doc/vortex/input.md)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/vortex.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${stage}/${f})
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()

# Played from the prefix, in another folder, with a data folder of its own.
execute_process(COMMAND ${stage}/bin/vortex --headless --frames 120 --data-dir data --screenshot shot.png
                WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/elsewhere/shot.png)
  message(FATAL_ERROR "the installed game did not run (${rc}):\n${out}${err}")
endif()
if(err MATCHES "cannot|missing|failed")
  message(FATAL_ERROR "the installed game complained:\n${err}")
endif()
execute_process(COMMAND ${stage}/bin/vortex-tool check WORKING_DIRECTORY ${WORK}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "check: ok")
  message(FATAL_ERROR "the installed vortex-tool check failed (${rc}):\n${out}${err}")
endif()
# The desktop entry starts the program the prefix installed, by its name.
file(STRINGS ${stage}/share/applications/vortex.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=vortex")
  message(FATAL_ERROR "the desktop entry runs '${exec}'")
endif()
file(GLOB_RECURSE home_files ${WORK}/home/*)
if(home_files)
  message(FATAL_ERROR "the installed game wrote into the home folder: ${home_files}")
endif()
