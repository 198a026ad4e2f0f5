# The ADO layer: connection and tables over SQLite; logins go through the
# workgroup file's accounts.
add_library(vx_ado STATIC unAdoSQLite.cpp unAdoConnection.cpp unAdoTable.cpp)
target_include_directories(vx_ado PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_ado PUBLIC vx_platform SQLite::SQLite3 PRIVATE vx_kb_workgroup)
