# The game's parts: one static library each, hop_<part>, made by
# hopvault_part(<part> USES <part>...) in the part's own CMakeLists.txt.
#
# A part builds on the engine and on the parts it names, and on nothing
# else. The build enforces it as it does the engine's boundary: a part
# compiles with an include root of links holding only itself and what it
# may use (those it names and theirs), so including a header of any other
# part fails with "No such file or directory". A part may name only parts
# made before it, so the graph has no cycles. The test build.part_includes
# names the rule (tests/build/PartIncludes.cmake).

set_property(GLOBAL PROPERTY HOPVAULT_PARTS "")
file(WRITE ${CMAKE_BINARY_DIR}/empty.cpp "")

function(hopvault_part name)
  cmake_parse_arguments(PART "" "" "USES" ${ARGN})
  get_property(made GLOBAL PROPERTY HOPVAULT_PARTS)
  set(reach ${name})
  foreach(dep ${PART_USES})
    if(NOT dep IN_LIST made)
      message(FATAL_ERROR "part ${name} uses ${dep}, which is not a part made before it: "
                          "the parts build in one direction (cmake/GameParts.cmake)")
    endif()
    get_property(dep_reach GLOBAL PROPERTY HOPVAULT_PART_REACH_${dep})
    list(APPEND reach ${dep_reach})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY HOPVAULT_PART_REACH_${name} "${reach}")
  set_property(GLOBAL PROPERTY HOPVAULT_PART_USES_${name} "${PART_USES}")
  set_property(GLOBAL APPEND PROPERTY HOPVAULT_PARTS ${name})

  set(root ${CMAKE_BINARY_DIR}/part-include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(part ${reach})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${part} ${root}/${part} SYMBOLIC)
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # An empty library is refused by CMake; a stub keeps early checkouts building.
  add_library(hop_${name} STATIC ${sources} ${CMAKE_BINARY_DIR}/empty.cpp)
  target_include_directories(hop_${name} PRIVATE ${root})
  target_link_libraries(hop_${name} PUBLIC hop_engine)
  foreach(dep ${PART_USES})
    target_link_libraries(hop_${name} PUBLIC hop_${dep})
  endforeach()
endfunction()

# The graph as the test reads it: what each part may include.
function(hopvault_write_part_graph file)
  get_property(parts GLOBAL PROPERTY HOPVAULT_PARTS)
  set(text "")
  foreach(part ${parts})
    get_property(reach GLOBAL PROPERTY HOPVAULT_PART_REACH_${part})
    string(APPEND text "set(PART_REACH_${part} \"${reach}\")\n")
  endforeach()
  string(APPEND text "set(PARTS \"${parts}\")\n")
  file(WRITE ${file} "${text}")
endfunction()
