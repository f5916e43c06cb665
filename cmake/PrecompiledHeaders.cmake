# Precompiled headers for GoogleTest, which every test program includes: parsed once per build
# instead of once per test source. Off for a compiler check of every include. Qt's headers are
# not precompiled: the window's sources are compiled in a few unity batches, each parsing them
# once, which costs less than making a precompiled header of them (over 300 MB with GCC) and
# loading it into every batch.
option(KORVENIX_PRECOMPILE_HEADERS "Precompile the GoogleTest headers" ON)

# korvenix_precompiled_headers_target(NAME LINKS target... HEADERS header...): a library that
# only makes the precompiled headers for the targets that reuse them (korvenix_reuse_headers);
# LINKS gives it the same compile flags and definitions as they have.
function(korvenix_precompiled_headers_target name)
  cmake_parse_arguments(PARSE_ARGV 1 pch "" "" "LINKS;HEADERS")
  if(NOT KORVENIX_PRECOMPILE_HEADERS)
    return()
  endif()
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// The precompiled headers' own source.\n")
  add_library(${name} OBJECT ${anchor})
  target_link_libraries(${name} PRIVATE ${pch_LINKS})
  target_precompile_headers(${name} PRIVATE ${pch_HEADERS})
endfunction()

# korvenix_reuse_headers(TARGET FROM): target compiles with the precompiled headers of FROM.
function(korvenix_reuse_headers target from)
  if(KORVENIX_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
