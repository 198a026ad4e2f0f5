# The database module with its connection, and the frame store.
add_library(vx_kb STATIC unConnection.cpp unDataModule.cpp Vorn_AI_Source_Ado.cpp)
target_include_directories(vx_kb PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_kb PUBLIC vx_ado vx_kb_struct vx_ai vx_log PRIVATE vx_kb_workgroup)
