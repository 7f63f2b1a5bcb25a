# The crash reporter against a real stack overflow on a loader thread, in a process of its own.
add_executable(StackOverflow ${CMAKE_CURRENT_SOURCE_DIR}/crash/StackOverflow.cpp)
target_link_libraries(StackOverflow PRIVATE game)
add_test(NAME crash_report_stack_overflow
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:StackOverflow> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/stack_overflow
          -P ${CMAKE_CURRENT_SOURCE_DIR}/crash/stack_overflow.cmake)
# ASan gives every thread a signal stack of its own; without that, the test sees only the engine's.
set_tests_properties(crash_report_stack_overflow PROPERTIES LABELS unit
  ENVIRONMENT "ASAN_OPTIONS=use_sigaltstack=0:detect_leaks=0")
