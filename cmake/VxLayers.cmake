# The libraries under src/, one per folder, lowest first. A library may use
# only libraries before it in this list: it sees their public headers and
# links them, so an include of a folder above it does not compile.
set(VX_LAYERS base xml log db bus ui ai lang reason kb chat module app)

# vx_layer(<folder> SOURCES <files> [USES <layers>] [LINKS <libraries>]
#          [PRIVATE_LINKS <libraries>])
# Declares vx_<folder> from the files of the calling folder. Its headers are
# public; those in its internal/ subfolder are for its own sources only.
function(vx_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;USES;LINKS;PRIVATE_LINKS" ${ARGN})
  list(FIND VX_LAYERS ${name} own)
  if(own EQUAL -1)
    message(FATAL_ERROR "src/${name} is not a layer: add it to VX_LAYERS")
  endif()
  foreach(used IN LISTS L_USES)
    list(FIND VX_LAYERS ${used} at)
    if(at EQUAL -1 OR at GREATER_EQUAL own)
      message(FATAL_ERROR "vx_${name} may not use ${used}: a layer uses only layers below it")
    endif()
  endforeach()
  list(TRANSFORM L_USES PREPEND vx_)
  add_library(vx_${name} STATIC ${L_SOURCES})
  target_include_directories(vx_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/internal)
    target_include_directories(vx_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/internal)
  endif()
  target_link_libraries(vx_${name} PUBLIC ${L_USES} ${L_LINKS} PRIVATE ${L_PRIVATE_LINKS})
endfunction()
