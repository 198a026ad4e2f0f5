add_library(vx_log STATIC unLogGlobals.cpp unLogDocuments.cpp unLogFile.cpp)
target_include_directories(vx_log PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_log PUBLIC vx_shell_globals)
