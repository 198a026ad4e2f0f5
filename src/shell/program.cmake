add_library(vx_program STATIC unProgram.cpp)
target_include_directories(vx_program PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_program PUBLIC vx_log)
