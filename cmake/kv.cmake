# Helpers shared by every library: sources are globbed so that a new file needs no edit here.

# kv_library(<name> DIR <dir> [QT] [FLAT] [DEPS <libs...>] [TESTDEPS <libs...>] [TESTENV <k=v...>])
# Compiles every .cpp below <dir> (only in <dir> itself with FLAT) except those in tests/ folders,
# a program's main/ folder, a shots/ folder and a testsupport/ folder (helpers of the library's
# tests), and the tests in <dir>/tests. Tests that need a real
# window live in <dir>/tests/xvfb: a program of their own, labelled xvfb, run on the X server that
# ./dev test starts. A GUI library's <dir>/shots holds the program that draws its windows for
# ./dev shots.
function(kv_library name)
  cmake_parse_arguments(A "QT;FLAT" "DIR" "DEPS;TESTDEPS;TESTENV" ${ARGN})
  get_filename_component(dir ${A_DIR} ABSOLUTE)
  if(A_FLAT)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  endif()
  # Matched below <dir> only: the tree itself may lie in a folder of either name.
  set(kept)
  foreach(src ${srcs})
    file(RELATIVE_PATH rel ${dir} ${src})
    if(NOT rel MATCHES "(^|/)(tests|main|shots|testsupport)/")
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(srcs ${kept})
  if(NOT srcs)
    message(FATAL_ERROR "library ${name}: no sources in ${dir}")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(NOT A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
  kv_tests(${name}_tests DIR ${dir}/tests DEPS ${name} ${A_TESTDEPS} ENV ${A_TESTENV})
  kv_tests(${name}_xvfb_tests DIR ${dir}/tests/xvfb DEPS ${name} ${A_TESTDEPS} ENV ${A_TESTENV} XVFB)
  kv_shots(${name}_shots DIR ${dir}/shots DEPS ${name} ${A_TESTDEPS})
endfunction()

# kv_folder_program(<name> <dir> <outdir> <libs...>)
# A program from every .cpp in <dir> (none when there is none), into <outdir>, linking the libraries.
function(kv_folder_program name dir outdir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${outdir})
endfunction()

# kv_tests(<name> DIR <dir> DEPS <libs...> [ENV <k=v...>] [XVFB])
# One GoogleTest program from every .cpp in <dir>; each test case becomes a CTest test. XVFB tests
# run on a real X server (the xcb platform) and carry the label xvfb.
function(kv_tests name)
  cmake_parse_arguments(A "XVFB" "DIR" "DEPS;ENV" ${ARGN})
  if(NOT KV_TESTS)
    return()
  endif()
  kv_folder_program(${name} ${A_DIR} ${PROJECT_BINARY_DIR}/tests ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(NOT TARGET ${name})
    return()
  endif()
  target_compile_definitions(${name} PRIVATE KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             KV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(A_XVFB)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;${A_ENV}" LABELS xvfb RUN_SERIAL ON)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${A_ENV}")
  endif()
endfunction()

# kv_shots(<name> DIR <dir> DEPS <libs...>)
# The shots program of a GUI library from every .cpp in <dir>, into <build>/shots, built with
# KV_SHOTS and part of the target all_shots.
function(kv_shots name)
  cmake_parse_arguments(A "" "DIR" "DEPS" ${ARGN})
  if(NOT KV_SHOTS)
    return()
  endif()
  kv_folder_program(${name} ${A_DIR} ${PROJECT_BINARY_DIR}/shots ${A_DEPS} testsupport_gui)
  if(NOT TARGET ${name})
    return()
  endif()
  if(NOT TARGET all_shots)
    add_custom_target(all_shots)
  endif()
  add_dependencies(all_shots ${name})
endfunction()

# kv_program(<name> <outdir> DEPS <libs...> [EXTRA_LINK <opts...>])
# The program <name> from <name>.cpp in the calling folder, into <outdir>.
function(kv_program name outdir)
  cmake_parse_arguments(A "" "" "DEPS;EXTRA_LINK" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${outdir})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(A_EXTRA_LINK)
    target_link_options(${name} PRIVATE ${A_EXTRA_LINK})
  endif()
endfunction()
