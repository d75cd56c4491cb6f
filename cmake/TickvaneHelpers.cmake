# Shared settings and the one-line test helpers.

set(TICKVANE_WARNINGS -Wall -Wextra)
set(TICKVANE_SOURCE_ROOT "${CMAKE_SOURCE_DIR}")

# Applies the project's warning flags to a target.
function(tickvane_warnings target)
  target_compile_options(${target} PRIVATE ${TICKVANE_WARNINGS})
endfunction()

# Collects the .cpp files of a folder (and its subfolders) of a layer.
function(tickvane_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

find_package(GTest REQUIRED)
include(GoogleTest)

# tickvane_add_core_test(util) builds every *_test.cpp under tests/core/util into one
# program, core_util_test, linked against tickvane_core.
function(tickvane_add_core_test folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/core/${folder}/*_test.cpp")
  set(name core_${folder}_test)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tickvane_core tickvane_test_support GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TICKVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  tickvane_warnings(${name})
  # NO_PRETTY_VALUES: a table's cases go by the names its generator gives them, not followed by a
  # dump of the case's bytes (which also change from build to build).
  gtest_discover_tests(${name} NO_PRETTY_VALUES
    PROPERTIES LABELS core
    ENVIRONMENT "TICKVANE_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures"
    DISCOVERY_TIMEOUT 60)
endfunction()

# tickvane_add_widget_test(app) builds every *_test.cpp under tests/gui/app into one
# Qt Test program, gui_app_test, run offscreen.
function(tickvane_add_widget_test folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/gui/${folder}/*_test.cpp")
  set(name gui_${folder}_test)
  add_executable(${name} ${sources})
  # Test helpers may be QObjects with slots of their own.
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE tickvane_gui tickvane_core tickvane_test_support
    Qt6::Test GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TICKVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  tickvane_warnings(${name})
  gtest_discover_tests(${name} NO_PRETTY_VALUES
    PROPERTIES LABELS gui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
