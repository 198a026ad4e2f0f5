# Window placement and the base of the module's windows.
add_library(vx_shell_forms STATIC unConfigForm.cpp unVornForm.cpp)
target_include_directories(vx_shell_forms PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_shell_forms PUBLIC vx_forms vx_xml vx_log vx_shell_globals)

# The main window and the program.
add_library(vx_shell_main STATIC unVornFormMain.cpp unMain.cpp)
target_include_directories(vx_shell_main PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_shell_main PUBLIC vx_shell_forms vx_logroot vx_module vx_program)

add_executable(VXAgentChat main.cpp)
target_link_libraries(VXAgentChat PRIVATE vx_shell_main)
set_target_properties(VXAgentChat PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VX_BIN_DIR})
