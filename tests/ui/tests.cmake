# The GUI tests: real widgets on Qt's offscreen platform, one binary from every tests/ui/*.cpp.
# ui_test_main.cpp gives the binary its main() with the QApplication every test needs.
find_package(Qt6 REQUIRED COMPONENTS Widgets Network Svg Test)
file(GLOB ui_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(ui_test_sources AND TARGET orvane_ui)
  add_executable(ui_tests ${ui_test_sources})
  set_target_properties(ui_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC ON)
  target_link_libraries(ui_tests PRIVATE orvane_ui orvane_core orvane_quality orvane_device orvane_store orvane_spectral orvane_foundation Qt6::Test GTest::gtest)
  target_include_directories(ui_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(ui_tests PRIVATE
    ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVANE_BUILD_DIR="${CMAKE_BINARY_DIR}")
  # The English texts are built only where Qt's Linguist tools are installed.
  if(ORVANE_HAVE_TRANSLATIONS)
    target_compile_definitions(ui_tests PRIVATE ORVANE_WITH_ENGLISH=1)
  endif()
  gtest_discover_tests(ui_tests DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ui ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  # The layout checks once more with every length doubled on the screen.
  add_test(NAME WindowLayout.AtScaleFactor2 COMMAND ui_tests --gtest_filter=*.Layout*)
  set_tests_properties(WindowLayout.AtScaleFactor2 PROPERTIES LABELS ui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
endif()
