# quenmark_add_test(<name> SOURCES <files...> LIBS <targets...> [PREFIX <text>])
# PREFIX goes in front of every discovered test name (for one test source built
# into several programs, such as the two text widths of a library).
# One GoogleTest program per module; its cases are discovered when the tests run,
# so that a sanitizer build does not run the program at build time.
function(quenmark_add_test name)
  cmake_parse_arguments(ARG "" "PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QUENMARK_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    QUENMARK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${ARG_PREFIX}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
