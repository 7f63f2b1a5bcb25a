# asset_tests: checks of the generated res/ bundle and of the asset generator's own pieces.
# Runs without the engine: it decodes PNGs with SDL2_image, Ogg with vorbisfile, zips with libzip.
file(GLOB ASSET_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.cpp)
if(ASSET_TEST_SOURCES)
  pkg_check_modules(ASSET_TEST_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
  add_executable(asset_tests ${ASSET_TEST_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/support/TestMain.cpp)
  target_include_directories(asset_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tools/art)
  target_link_libraries(asset_tests PRIVATE
    assetgen_core datacheck GTest::gtest PkgConfig::SDL2_IMAGE PkgConfig::SDL2
    PkgConfig::ASSET_TEST_VORBISFILE PkgConfig::LIBZIP PkgConfig::PUGIXML)
  target_compile_definitions(asset_tests PRIVATE
    VORTEX_RES_DIR="${VORTEX_RES_DIR}"
    VORTEX_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets"
    ASSETGEN_EXE="$<TARGET_FILE:assetgen>")
  add_dependencies(asset_tests assets assetgen)
  gtest_discover_tests(asset_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS assets)
endif()
