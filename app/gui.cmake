# The Qt program: the start-up, the connection-method dialog and the single-instance guard,
# on top of the main window of ui/ (orvane_ui). The dialog and the guard form an object
# library so the GUI tests link the same objects.
find_package(Qt6 REQUIRED COMPONENTS Widgets Network)

add_library(orvane_app_gui OBJECT
  ${CMAKE_CURRENT_SOURCE_DIR}/connect_sel_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/single_instance.cpp
)
set_target_properties(orvane_app_gui PROPERTIES AUTOMOC ON)
target_include_directories(orvane_app_gui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orvane_app_gui PUBLIC orvane_base Qt6::Widgets Qt6::Network)

add_executable(orvane ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
set_target_properties(orvane PROPERTIES AUTOMOC ON)
target_link_libraries(orvane PRIVATE orvane_app_gui orvane_ui)
