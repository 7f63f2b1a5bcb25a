# The Java bridge in a real Java VM: Java programs load the bridge library, call into the game and
# are called back. Where no JDK was found the tests are still listed and report themselves skipped.
set(JNI_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/jni)
set(JNI_SKIP_MESSAGE "")
if(NOT VORTEX_HAS_JNI OR NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAVA_EXECUTABLE)
  set(JNI_SKIP_MESSAGE "skipped: no JDK found (scripts/install-deps.sh installs default-jdk-headless; then reconfigure)")
endif()

# A sanitized library needs its runtime loaded before the Java VM starts.
set(JNI_TEST_ENVIRONMENT "")
if(VORTEX_SANITIZE AND NOT JNI_SKIP_MESSAGE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE JNI_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${JNI_ASAN_RUNTIME}" AND EXISTS "${JNI_ASAN_RUNTIME}")
    # The VM handles its own SIGSEGVs (null checks, safepoints) and keeps memory it never frees.
    set(JNI_TEST_ENVIRONMENT
      "LD_PRELOAD=${JNI_ASAN_RUNTIME}"
      "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:abort_on_error=1"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  else()
    set(JNI_SKIP_MESSAGE "skipped: the sanitizer runtime to preload into the Java VM was not found")
  endif()
endif()

if(JNI_SKIP_MESSAGE)
  foreach(name jni_bridge jni_bridge_missing)
    add_test(NAME ${name} COMMAND sh -c "echo '${JNI_SKIP_MESSAGE}'; exit 77")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS jni)
  endforeach()
  return()
endif()

add_library(vortex_bridge_test SHARED ${CMAKE_SOURCE_DIR}/app/android/JniEntry.cpp ${JNI_TEST_DIR}/BridgeNatives.cpp)
target_link_libraries(vortex_bridge_test PRIVATE game)

# The bridge class as Android builds it, at the language level Android compiles (Java 8).
set(JNI_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/jni-classes)
set(JNI_BRIDGE_JAVA ${CMAKE_SOURCE_DIR}/android/app/src/main/java/org/vortex/game/CmgameInterface.java)
set(JNI_FULL_SOURCES ${JNI_BRIDGE_JAVA} ${JNI_TEST_DIR}/activity/org/vortex/game/VortexActivity.java
    ${JNI_TEST_DIR}/BridgeNatives.java ${JNI_TEST_DIR}/Checks.java ${JNI_TEST_DIR}/BridgeTest.java)
set(JNI_MISSING_SOURCES ${JNI_TEST_DIR}/BridgeNatives.java ${JNI_TEST_DIR}/Checks.java ${JNI_TEST_DIR}/MissingBridgeTest.java)
set(JAVAC_FLAGS --release 8 -Xlint:all -Xlint:-options -Werror -encoding UTF-8)
add_custom_command(
  OUTPUT ${JNI_CLASSES}/full/BridgeTest.class ${JNI_CLASSES}/missing/MissingBridgeTest.class
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${JNI_CLASSES}
  COMMAND ${Java_JAVAC_EXECUTABLE} ${JAVAC_FLAGS} -d ${JNI_CLASSES}/full ${JNI_FULL_SOURCES}
  COMMAND ${Java_JAVAC_EXECUTABLE} ${JAVAC_FLAGS} -d ${JNI_CLASSES}/missing ${JNI_MISSING_SOURCES}
  DEPENDS ${JNI_FULL_SOURCES} ${JNI_MISSING_SOURCES}
  COMMENT "Compiling the Java bridge and its test programs"
  VERBATIM)
add_custom_target(vortex_bridge_java ALL
  DEPENDS ${JNI_CLASSES}/full/BridgeTest.class ${JNI_CLASSES}/missing/MissingBridgeTest.class)
add_dependencies(vortex_bridge_test vortex_bridge_java)

# One short VM each: no JIT beyond the first tier, the shared class archive for a fast start.
set(JAVA_TEST_FLAGS -XX:TieredStopAtLevel=1 -Xshare:auto -Djava.library.path=$<TARGET_FILE_DIR:vortex_bridge_test>)
add_test(NAME jni_bridge COMMAND ${Java_JAVA_EXECUTABLE} ${JAVA_TEST_FLAGS} -cp ${JNI_CLASSES}/full BridgeTest)
add_test(NAME jni_bridge_missing
  COMMAND ${Java_JAVA_EXECUTABLE} ${JAVA_TEST_FLAGS} -cp ${JNI_CLASSES}/missing MissingBridgeTest)
set_tests_properties(jni_bridge jni_bridge_missing PROPERTIES LABELS jni ENVIRONMENT "${JNI_TEST_ENVIRONMENT}")
