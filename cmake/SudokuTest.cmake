# sudoku_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [QT])
# A GoogleTest executable whose cases ctest lists one by one; with QT, a QtTest executable run on
# the offscreen platform instead.
include(GoogleTest)
find_package(GTest REQUIRED)

function(sudoku_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(arg_QT)
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} Qt6::Test)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    add_test(NAME ${name} COMMAND ${name})
    # A runtime folder Qt may create itself keeps it from warning about the sandbox's.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime-${name}")
  else()
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gmock
                                         GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
