add_library(vx_platform STATIC
  unStrings.cpp unPaths.cpp unDateTime.cpp unExceptions.cpp unFormat.cpp unCom.cpp)
target_include_directories(vx_platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
