# vortex-tool against the generated res/: the resource audit and the configuration dump.
if(TARGET vortex-tool AND TARGET assets)
  # ctest does not build; this step makes sure res/ is current before the tool reads it.
  add_test(NAME vortex_tool_assets
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target assets)
  set_tests_properties(vortex_tool_assets PROPERTIES FIXTURES_SETUP vortex_res LABELS tool)

  add_test(NAME vortex_tool_check COMMAND vortex-tool check --res-dir ${CMAKE_BINARY_DIR})
  add_test(NAME vortex_tool_config_dump COMMAND vortex-tool config dump --res-dir ${CMAKE_BINARY_DIR})
  set_tests_properties(vortex_tool_check vortex_tool_config_dump PROPERTIES
    FIXTURES_REQUIRED vortex_res LABELS tool)
  # The dump must name the store's members; a failed load prints nothing on stdout.
  set_tests_properties(vortex_tool_config_dump PROPERTIES
    PASS_REGULAR_EXPRESSION "\"playerList\".*\"levelList\".*\"parameterMap\".*\"bulletGradeMap\"")
endif()

# Save files: encode a JSON text both ways and decode it back (no res/ needed).
if(TARGET vortex-tool)
  add_test(NAME vortex_tool_save_roundtrip
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:vortex-tool>
            -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/vortex-tool/save.json
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/vortex_tool_save
            -P ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/vortex-tool/save_roundtrip.cmake)
  set_tests_properties(vortex_tool_save_roundtrip PROPERTIES LABELS tool)
endif()

# Analytics files: the summary of a played session, with a line cut short and a foreign one.
if(TARGET vortex-tool)
  add_test(NAME vortex_tool_analytics
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:vortex-tool>
            -DFIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/analytics
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/vortex_tool_analytics
            -P ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/analytics/summary.cmake)
  set_tests_properties(vortex_tool_analytics PROPERTIES LABELS tool)
endif()

# Track plots: one track, the sheet of all, an unknown and a malformed id, an unwritable output.
if(TARGET vortex-tool AND TARGET assets)
  add_test(NAME vortex_tool_plot_track
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:vortex-tool> -DRES=${CMAKE_BINARY_DIR}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/vortex_tool_plot_track
            -P ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/vortex-tool/plot_track.cmake)
  set_tests_properties(vortex_tool_plot_track PROPERTIES FIXTURES_REQUIRED vortex_res LABELS tool)
endif()

# Saves killed at random moments: never a corrupt save, and the game's next start removes what the
# kills left (scripts/kill-saves.sh 500 gives the full figures).
if(TARGET vortex-tool AND TARGET vortex)
  add_test(NAME kill_saves COMMAND ${CMAKE_SOURCE_DIR}/scripts/kill-saves.sh 20 ${CMAKE_BINARY_DIR})
  set_tests_properties(kill_saves PROPERTIES FIXTURES_REQUIRED vortex_res LABELS tool
    ENVIRONMENT "KILL_SAVES_BYTES=4000000")
endif()

# The headless game started on bad resources, databases and saves: no crash, a clear line, the save kept.
if(TARGET vortex-tool AND TARGET vortex)
  add_test(NAME fault_cases COMMAND ${CMAKE_SOURCE_DIR}/scripts/fault-cases.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(fault_cases PROPERTIES FIXTURES_REQUIRED vortex_res LABELS tool)
endif()
