# The log window and its output document.
add_library(vx_logwindow STATIC unFormShablon.cpp unLogShablon.cpp unLogFormTree.cpp unLogDocumentForm.cpp)
target_include_directories(vx_logwindow PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_logwindow PUBLIC vx_shell_forms vx_log)

# The log root with its outputs. The service output joins once its library exists.
add_library(vx_logroot STATIC unLogDocumentsAll.cpp unLogProgram.cpp)
target_include_directories(vx_logroot PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_logroot PUBLIC vx_logwindow vx_log vx_program vx_xml
  $<TARGET_NAME_IF_EXISTS:vx_logsystem>)
target_compile_definitions(vx_logroot PRIVATE $<$<TARGET_EXISTS:vx_logsystem>:VX_HAVE_LOG_SYSTEM>)
