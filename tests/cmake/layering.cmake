# Includes point down only: nothing in engine/ includes the game, and Classes/Common/ includes only
# itself and the engine (never services/ or the game's other folders).
add_test(NAME include_layering
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/check_layering.cmake)
set_tests_properties(include_layering PROPERTIES LABELS tool)
