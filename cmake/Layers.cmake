# korvenix_add_layer(NAME SOURCES file... [DEPENDS layer...] [WARNINGS target])
#
# One static library per layer of the program, korvenix_<NAME>, built from src/<NAME>. Its public
# headers lie in src/<NAME>/include/<NAME>/ and that include folder is the only one it exposes;
# it sees the include folders of the layers it DEPENDS on and nothing else, so an include that
# runs the wrong way fails to build. WARNINGS defaults to the core's stricter set.
function(korvenix_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "WARNINGS" "SOURCES;DEPENDS")
  if(NOT layer_WARNINGS)
    set(layer_WARNINGS korvenix_core_warnings)
  endif()
  set(target korvenix_${name})
  # The public headers are listed too, so that the tools that scan sources (AUTOMOC) see them.
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/${name}/*.h)
  add_library(${target} STATIC ${layer_SOURCES} ${headers})
  target_include_directories(${target}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(dependency IN LISTS layer_DEPENDS)
    target_link_libraries(${target} PUBLIC korvenix_${dependency})
  endforeach()
  target_link_libraries(${target} PRIVATE ${layer_WARNINGS})
endfunction()
