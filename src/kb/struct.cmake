add_library(vx_kb_struct STATIC unDBGlobals.cpp Vorn_AI_Source_Ado_Struct.cpp)
target_include_directories(vx_kb_struct PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_kb_struct PUBLIC vx_shell_globals PRIVATE dl)
