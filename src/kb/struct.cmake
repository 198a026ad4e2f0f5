# Structure descriptors, the schema rules of the knowledge-base files and the
# check-library wrappers.
add_library(vx_kb_struct STATIC unDBGlobals.cpp Vorn_AI_Source_Ado_Struct.cpp unKbSchema.cpp)
target_include_directories(vx_kb_struct PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_kb_struct PUBLIC vx_shell_globals PRIVATE dl)

# The workgroup file: accounts with salted password hashes.
add_library(vx_kb_workgroup STATIC unKbWorkgroup.cpp)
target_include_directories(vx_kb_workgroup PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_kb_workgroup PUBLIC vx_platform PRIVATE Qt6::Core SQLite::SQLite3)

# Creating knowledge-base files from the descriptors (vxkb, tests).
add_library(vx_kb_files STATIC unKbFiles.cpp)
target_include_directories(vx_kb_files PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_kb_files PUBLIC vx_kb_struct PRIVATE vx_kb_workgroup SQLite::SQLite3)
