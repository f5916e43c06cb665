# Warning flags shared by every target. The core additionally gets -Wconversion: it does the
# byte and number work where silent narrowing would corrupt values.
add_library(korvenix_warnings INTERFACE)
target_compile_options(korvenix_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                                   -Wpedantic)
# At -O3, GCC 12 reports overlapping copies inside std::string's operator+ that cannot happen
# (GCC bug 105651, mended in GCC 13).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(korvenix_warnings INTERFACE -Wno-restrict)
endif()
if(KORVENIX_WARNINGS_AS_ERRORS)
  target_compile_options(korvenix_warnings INTERFACE -Werror)
endif()

add_library(korvenix_core_warnings INTERFACE)
target_link_libraries(korvenix_core_warnings INTERFACE korvenix_warnings)
target_compile_options(korvenix_core_warnings INTERFACE -Wconversion)
