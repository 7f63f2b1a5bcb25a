# The viewers from the command line: a picture of one weapon, and the exit status of a bad id.
if(TARGET vortex AND TARGET assets)
  add_test(NAME vortex_weapon_viewer
    COMMAND ${CMAKE_COMMAND} -DVORTEX=$<TARGET_FILE:vortex> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/vortex_weapon_viewer
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/check_weapon_viewer.cmake)
  set_tests_properties(vortex_weapon_viewer PROPERTIES FIXTURES_REQUIRED vortex_res LABELS tool)
  # The artists' viewers: a DragonBones export and a BMFont file, given relative to the current folder.
  add_test(NAME vortex_file_viewers
    COMMAND ${CMAKE_COMMAND} -DVORTEX=$<TARGET_FILE:vortex> -DFIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/exports
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/vortex_file_viewers -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/check_file_viewers.cmake)
  set_tests_properties(vortex_file_viewers PROPERTIES FIXTURES_REQUIRED vortex_res LABELS tool)
endif()
