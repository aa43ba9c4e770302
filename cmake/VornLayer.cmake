# vorn_layer(<target> <path from src/> [RECURSE])
#
# Makes the folder's units one static library. The library exposes its own
# headers and no others: it publishes an include root holding only a link to
# its folder under the folder's path from src/, so that "platform/dataset/Query.h"
# is found by exactly the targets that link the data-set layer.
function(vorn_layer target folder)
  cmake_parse_arguments(LAYER "RECURSE" "" "" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  if(LAYER_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  endif()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})

  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(IS_SYMLINK ${link})
    file(REMOVE ${link})
  endif()
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
  # Screens keep their generated form classes in their headers, so the users
  # of a layer see its generated headers too.
  target_include_directories(${target} PUBLIC ${root} ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
endfunction()
