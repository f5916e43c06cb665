# The fuzz targets, in one list for both builds of them: fuzz/CMakeLists.txt links each with
# libFuzzer, tests/reliability with replay_main.cpp, which replays its seeds and regression inputs
# as a test. scripts/fuzz.sh names them too.
#
# Each NAME is built from NAME_fuzzer.cpp, with the helper sources KORVENIX_FUZZ_SOURCES_NAME and
# the libraries KORVENIX_FUZZ_LIBRARIES_NAME beside the core's.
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

# korvenix_fuzz_objects(NAME): the objects of the target NAME, compiled once for every executable
# of it in this build (the libFuzzer one and the replay), with the libraries it needs.
function(korvenix_fuzz_objects name)
  set(objects korvenix_fuzz_${name})
  if(TARGET ${objects})
    return()
  endif()
  set(folder ${PROJECT_SOURCE_DIR}/fuzz)
  list(TRANSFORM KORVENIX_FUZZ_SOURCES_${name} PREPEND ${folder}/ OUTPUT_VARIABLE helpers)
  add_library(${objects} OBJECT ${folder}/${name}_fuzzer.cpp ${helpers})
  target_include_directories(${objects} PRIVATE ${folder})
  target_link_libraries(${objects} PUBLIC
    korvenix_session korvenix_capture korvenix_export korvenix_config
    ${KORVENIX_FUZZ_LIBRARIES_${name}} PRIVATE korvenix_warnings)
endfunction()

# korvenix_add_fuzz_executable(EXECUTABLE NAME [extra source or target...]): the target NAME
# built as EXECUTABLE from its objects and the extra ones.
function(korvenix_add_fuzz_executable executable name)
  korvenix_fuzz_objects(${name})
  add_executable(${executable})
  target_link_libraries(${executable} PRIVATE korvenix_fuzz_${name} ${ARGN})
endfunction()
