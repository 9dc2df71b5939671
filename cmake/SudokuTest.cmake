# sudoku_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [LABEL <label>]
#                 [QT [SCALE_FACTORS <f>...]])
# A GoogleTest executable whose cases ctest lists one by one; with QT, a QtTest executable run on
# the offscreen platform instead. Qt reads QT_SCALE_FACTOR once, as the application starts: with
# SCALE_FACTORS the QtTest executable is registered once per factor, as <name>_<f>. LABEL goes to
# every test registered, for ctest -L, and the target <label>_tests builds the suites that have it.
include(GoogleTest)
if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest's sources too (they define the GTest:: targets), built here for the
  # target processor; the warnings we ask of our own code are left out of them.
  get_directory_property(own_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${own_options}")
else()
  find_package(GTest REQUIRED)
endif()

# sudoku_run_qt_test(<test> <executable> <label> [VARIABLE=VALUE...]): the test runs the QtTest
# executable on the offscreen platform, with the variables given.
function(sudoku_run_qt_test test executable label)
  add_test(NAME ${test} COMMAND ${executable})
  # A runtime folder Qt may create itself keeps it from warning about the sandbox's.
  set(environment QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime-${test}
                  ${ARGN})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" LABELS "${label}")
endfunction()

function(sudoku_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "LABEL" "SOURCES;LIBRARIES;SCALE_FACTORS")
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(arg_LABEL)
    if(NOT TARGET ${arg_LABEL}_tests)
      add_custom_target(${arg_LABEL}_tests)
    endif()
    add_dependencies(${arg_LABEL}_tests ${name})
  endif()
  if(arg_QT)
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} Qt6::Test)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    if(NOT arg_SCALE_FACTORS)
      sudoku_run_qt_test(${name} ${name} "${arg_LABEL}")
    endif()
    foreach(factor IN LISTS arg_SCALE_FACTORS)
      sudoku_run_qt_test(${name}_${factor} ${name} "${arg_LABEL}" QT_SCALE_FACTOR=${factor})
    endforeach()
  else()
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gmock
                                         GTest::gtest_main)
    set(properties)
    if(arg_LABEL)
      set(properties PROPERTIES LABELS ${arg_LABEL})
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${properties})
  endif()
endfunction()
