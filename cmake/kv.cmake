# Helpers shared by every library: sources are globbed so that a new file needs no edit here.

# kv_library(<name> DIR <dir> [QT] [FLAT] [DEPS <libs...>] [TESTDEPS <libs...>] [TESTENV <k=v...>])
# Compiles every .cpp below <dir> (only in <dir> itself with FLAT) except those in tests/ folders,
# and the tests in <dir>/tests.
# A library without sources yet is skipped, so that the tree builds while it grows.
function(kv_library name)
  cmake_parse_arguments(A "QT;FLAT" "DIR" "DEPS;TESTDEPS;TESTENV" ${ARGN})
  get_filename_component(dir ${A_DIR} ABSOLUTE)
  if(A_FLAT)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  endif()
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(NOT A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
  kv_tests(${name}_tests DIR ${dir}/tests DEPS ${name} ${A_TESTDEPS} ENV ${A_TESTENV})
endfunction()

# kv_tests(<name> DIR <dir> DEPS <libs...> [ENV <k=v...>])
# One GoogleTest program from every .cpp in <dir>; each test case becomes a CTest test.
function(kv_tests name)
  cmake_parse_arguments(A "" "DIR" "DEPS;ENV" ${ARGN})
  if(NOT KV_TESTS)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             KV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${A_ENV}")
endfunction()
