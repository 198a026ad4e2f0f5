add_library(vx_identity STATIC unCallerIdentity.cpp)
target_include_directories(vx_identity PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_identity PUBLIC vx_platform Qt6::DBus PRIVATE vx_shell_globals)
