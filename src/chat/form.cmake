# The chat window and its event.
add_library(vx_chat_form STATIC unEvent.cpp Vorn_AI_Form_Chat.cpp)
target_include_directories(vx_chat_form PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_chat_form PUBLIC vx_shell_forms)
