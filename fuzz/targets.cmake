# The fuzz targets, in one list for both builds of them: fuzz/CMakeLists.txt links them with
# libFuzzer, tests/reliability with replay_main.cpp, which replays their seeds and regression
# inputs as a test. scripts/fuzz.sh names them too.
#
# Each NAME is NAME_fuzzer.cpp, whose entry is korvenix::fuzz_NAME::TestOneInput, with the helper
# sources KORVENIX_FUZZ_SOURCES_NAME and the libraries KORVENIX_FUZZ_LIBRARIES_NAME beside the
# core's.
set(KORVENIX_FUZZ_TARGETS
  kiss_reader server_log conf_ini export
  reader_chunks session_loads command_line path_rules window_texts atomic_writer archive_reader
  live_link)

# heap_meter.cpp replaces operator new: only the target that measures the heap links it.
set(KORVENIX_FUZZ_SOURCES_reader_chunks heap_meter.cpp)
set(KORVENIX_FUZZ_LIBRARIES_command_line korvenix_decode_app korvenix_samplegen)
set(KORVENIX_FUZZ_LIBRARIES_window_texts korvenix_window_logic)
set(KORVENIX_FUZZ_LIBRARIES_path_rules korvenix_window_logic)
set(KORVENIX_FUZZ_LIBRARIES_archive_reader korvenix_samplegen)

# The programs the targets are built into, so that a build compiles and links the targets' shared
# headers and libraries once rather than once per target. A target with helper sources is a
# program of its own, named after it: a helper may change the whole program, as heap_meter.cpp
# does. The others share the program "korvenix", each target file still its own source, joined by
# the unity build. KORVENIX_FUZZ_PROGRAM_NAME is the program of the target NAME, and
# KORVENIX_FUZZ_TARGETS_PROGRAM the targets of a program.
set(KORVENIX_FUZZ_PROGRAMS korvenix)
set(KORVENIX_FUZZ_TARGETS_korvenix)
foreach(target IN LISTS KORVENIX_FUZZ_TARGETS)
  if(DEFINED KORVENIX_FUZZ_SOURCES_${target})
    list(APPEND KORVENIX_FUZZ_PROGRAMS ${target})
    set(KORVENIX_FUZZ_PROGRAM_${target} ${target})
    set(KORVENIX_FUZZ_TARGETS_${target} ${target})
  else()
    set(KORVENIX_FUZZ_PROGRAM_${target} korvenix)
    list(APPEND KORVENIX_FUZZ_TARGETS_korvenix ${target})
  endif()
endforeach()

# korvenix_fuzz_objects(PROGRAM): the objects of the program's targets, with their helpers and the
# table that names them (fuzz_target_table.cpp.in), compiled once for every executable of the
# program in this build (the libFuzzer one and the replay), with the libraries they need.
function(korvenix_fuzz_objects program)
  set(objects korvenix_fuzz_${program}_objects)
  if(TARGET ${objects})
    return()
  endif()
  set(folder ${PROJECT_SOURCE_DIR}/fuzz)
  set(sources)
  set(libraries)
  set(KORVENIX_FUZZ_DECLARATIONS)
  set(KORVENIX_FUZZ_ENTRIES)
  foreach(target IN LISTS KORVENIX_FUZZ_TARGETS_${program})
    list(TRANSFORM KORVENIX_FUZZ_SOURCES_${target} PREPEND ${folder}/ OUTPUT_VARIABLE helpers)
    list(APPEND sources ${folder}/${target}_fuzzer.cpp ${helpers})
    list(APPEND libraries ${KORVENIX_FUZZ_LIBRARIES_${target}})
    string(APPEND KORVENIX_FUZZ_DECLARATIONS "namespace korvenix::fuzz_${target} {\n"
           "int TestOneInput(const std::uint8_t* data, std::size_t size);\n}\n")
    string(APPEND KORVENIX_FUZZ_ENTRIES
           "      {\"${target}\", &korvenix::fuzz_${target}::TestOneInput},\n")
  endforeach()
  set(KORVENIX_FUZZ_PROGRAM ${program})
  set(table ${CMAKE_CURRENT_BINARY_DIR}/korvenix_fuzz_${program}_targets.cpp)
  configure_file(${folder}/fuzz_target_table.cpp.in ${table} @ONLY)

  add_library(${objects} OBJECT ${sources} ${table})
  # All in one unity batch: the target files include mostly the same headers, which one compile
  # then parses once; in the unity builds this took the least processor time.
  set_target_properties(${objects} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
  target_include_directories(${objects} PRIVATE ${folder})
  target_link_libraries(${objects} PUBLIC
    korvenix_session korvenix_capture korvenix_export korvenix_config ${libraries}
    PRIVATE korvenix_warnings)
endfunction()

# korvenix_add_fuzz_executable(EXECUTABLE PROGRAM [extra source or target...]): the program
# built as EXECUTABLE from its objects and the extra ones.
function(korvenix_add_fuzz_executable executable program)
  korvenix_fuzz_objects(${program})
  add_executable(${executable})
  target_link_libraries(${executable} PRIVATE korvenix_fuzz_${program}_objects ${ARGN})
endfunction()
