# Run with -DGAME=<vortex> -DTOOL=<vortex-tool> -DRES=<build folder with res/> -DWORK=<scratch folder>.
# The command line's answers, each a case: exit status and what the program says. Every run has a
# fresh home and data folder of its own, and the test ends by proving the real ones were not needed.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/empty ${WORK}/run)
set(ENV{HOME} ${WORK}/home)
set(ENV{XDG_DATA_HOME} ${WORK}/home/.local/share)
set(failures "")

# expect(NAME STATUS REGEX PROGRAM ARGS...): runs PROGRAM in WORK/run; the status and the output
# (stdout and stderr together) must match.
function(expect name status regex program)
  execute_process(COMMAND ${program} ${ARGN} WORKING_DIRECTORY ${WORK}/run
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  set(text "${out}${err}")
  if(NOT rc STREQUAL "${status}" OR NOT text MATCHES "${regex}")
    set(failures "${failures}\n${name}: status ${rc} (expected ${status}), output:\n${text}" PARENT_SCOPE)
  endif()
endfunction()

file(WRITE ${WORK}/run/out-of-order.txt "0 down 240 400\n10 move 250 400\n5 up 250 400\n")
file(WRITE ${WORK}/run/steer.txt "# a tap, then the right arrow held\n0 down 240 100\n1 up 240 100\n2 key right down\n20 key right up\n")

# Each flag of --help on its own line, with its value's name.
set(help_lines "")
foreach(flag "--data-dir DIR" "--res-dir DIR" "--fullscreen" "--size WxH" "--headless" "--frames N"
             "--input FILE" "--screenshot FILE" "--seed N" "--trace FILE" "--record FILE" "--replay FILE"
             "--autoplay" "--until-over" "--demo" "--version" "--help" "--weapon ID"
             "--track ID" "--level ID" "--boss ID"
             "--armature PATH" "--movement NAME" "--font PATH" "--text TEXT")
  string(APPEND help_lines "\n  ${flag}  [^\n]+")
endforeach()
expect(help 0 "^usage: vortex \\[OPTION\\]\\.\\.\\.\n[^\n]+\n${help_lines}\n$" ${GAME} --help)
expect(short_help 0 "^usage: vortex" ${GAME} -h)
expect(version 0 "^vortex [0-9]+\\.[0-9]+\\.[0-9]+\n$" ${GAME} --version)
expect(tool_version 0 "^vortex-tool [0-9]+\\.[0-9]+\\.[0-9]+\n$" ${TOOL} --version)
expect(unknown_flag 2 "unknown option --bogus" ${GAME} --bogus)
expect(missing_value 2 "--frames needs a value \\(N\\)" ${GAME} --frames)
expect(bad_number 2 "--frames: needs a whole number" ${GAME} --frames=-4)
expect(value_on_a_switch 2 "--headless takes no value" ${GAME} --headless=yes)
expect(bad_size 2 "--size: needs a size" ${GAME} --size 1280)
expect(tiny_size 2 "--size: each side must be" ${GAME} --size 20x20)
expect(trace_unwritable 2 "--trace ${WORK}/no-such-folder/t.jsonl: the file cannot be written" ${GAME} --headless --frames 1 --trace ${WORK}/no-such-folder/t.jsonl)
expect(res_dir_without_resources 2 "--res-dir ${WORK}/empty: no game resources there" ${GAME} --res-dir ${WORK}/empty)
expect(tool_res_dir_without_resources 2 "no game resources there" ${TOOL} check --res-dir ${WORK}/empty)
expect(screenshot_in_no_folder 2 "--screenshot ${WORK}/run/nowhere/shot.png: the folder ${WORK}/run/nowhere does not exist"
       ${GAME} --res-dir ${RES} --headless --frames 1 --screenshot nowhere/shot.png)
expect(screenshot_onto_a_folder 2 "is a folder" ${GAME} --res-dir ${RES} --headless --frames 1 --screenshot ${WORK}/empty)
expect(input_out_of_order 2 "line 3: frame 5 comes after frame 10; lines must be in frame order"
       ${GAME} --res-dir ${RES} --headless --frames 1 --data-dir data --input out-of-order.txt)
expect(input_missing 2 "input script ${WORK}/run/absent.txt: cannot be read"
       ${GAME} --res-dir ${RES} --headless --frames 1 --data-dir data --input absent.txt)
# Relative paths are the current folder's: the input is read from it, the picture lands in it.
expect(relative_paths 0 "" ${GAME} --res-dir ${RES} --headless --frames 30 --size 640x360 --data-dir data
       --input steer.txt --screenshot shot.png)
if(NOT EXISTS ${WORK}/run/shot.png OR NOT IS_DIRECTORY ${WORK}/run/data)
  string(APPEND failures "\nrelative_paths: no shot.png or data/ in the current folder")
endif()
# No display and no --headless: said so, and no run nobody sees.
set(display "$ENV{DISPLAY}")
set(wayland "$ENV{WAYLAND_DISPLAY}")
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{SDL_VIDEODRIVER})
expect(no_display 1 "no display can be opened|video init failed" ${GAME} --res-dir ${RES} --frames 5 --data-dir data)
set(ENV{DISPLAY} "${display}")
set(ENV{WAYLAND_DISPLAY} "${wayland}")

file(GLOB_RECURSE home_files ${WORK}/home/*)
if(home_files)
  string(APPEND failures "\nthe runs wrote into the home folder: ${home_files}")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
