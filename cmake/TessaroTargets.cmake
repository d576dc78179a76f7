# Warnings are errors for the project's own code only.
add_library(tessaro_warnings INTERFACE)
target_compile_options(tessaro_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
  # GCC 12 reports std::string copies as overlapping at -O2 and above (a known false positive).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

# tessaro_library(name SOURCES ... DEPS ...): one static library per source folder.
# A folder without sources yet becomes an interface library, so the tree configures
# while it grows.
function(tessaro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tessaro_warnings)
endfunction()

# tessaro_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with CTest
# under its own name.
function(tessaro_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main tessaro_warnings)
  # Exported symbols give the log's stack traces function names.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # TESSARO_CONTENT_DIR: the generated content (bundles, resources, server folder) of this
  # build tree, for the tests that play the game on its real content; scripts/test makes it
  # before it runs the tests.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "TESSARO_SOURCE_DIR=${PROJECT_SOURCE_DIR};TESSARO_CONTENT_DIR=${CMAKE_BINARY_DIR}/content")
endfunction()
