# The general agent and the chat agent.
add_library(vx_chat_agent STATIC Vorn_AI_Agent.cpp Vorn_AI_Agent_Chat.cpp)
target_include_directories(vx_chat_agent PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vx_chat_agent PUBLIC vx_chat_form vx_ai vx_kb vx_xml)
