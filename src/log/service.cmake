# The log service output and its client, generated from the service's
# interface file (logservice/zel.logsystem.xml).
set_source_files_properties(${CMAKE_SOURCE_DIR}/logservice/zel.logsystem.xml PROPERTIES
  CLASSNAME TLogServiceProxy NO_NAMESPACE ON)
qt_add_dbus_interface(logsystem_proxy ${CMAKE_SOURCE_DIR}/logservice/zel.logsystem.xml logserviceproxy)

add_library(vx_logsystem STATIC unClient_LogSystem.cpp unLogSystem.cpp ${logsystem_proxy})
target_include_directories(vx_logsystem PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(vx_logsystem PUBLIC vx_log Qt6::DBus)
