# The viewers from the command line: a picture of one weapon, and the exit status of a bad id.
if(TARGET vortex AND TARGET assets)
  add_test(NAME vortex_weapon_viewer
    COMMAND ${CMAKE_COMMAND} -DVORTEX=$<TARGET_FILE:vortex> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/vortex_weapon_viewer
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/check_weapon_viewer.cmake)
  set_tests_properties(vortex_weapon_viewer PROPERTIES FIXTURES_REQUIRED vortex_res LABELS tool)
endif()
