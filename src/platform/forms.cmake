# The form layer over Qt Widgets.
add_library(vx_forms STATIC unForms.cpp)
target_include_directories(vx_forms PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_forms PUBLIC vx_platform Qt6::Widgets)
