# Precompiled headers for what most sources include from outside: Qt Widgets with the chart
# library, Qt Test and GoogleTest. Each is parsed once per build instead of once per source file,
# which takes the larger part of a build's time. Off for a compiler check of every include.
option(KORVENIX_PRECOMPILE_HEADERS "Precompile the Qt, chart and GoogleTest headers" ON)

set(KORVENIX_QT_HEADERS <QtWidgets> <QtNetwork> <qcustomplot.h>)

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
