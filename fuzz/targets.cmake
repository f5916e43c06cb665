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

# korvenix_add_fuzz_executable(EXECUTABLE NAME [extra source...]): the target NAME built as
# EXECUTABLE from its sources and the extra ones, linked with what it needs.
function(korvenix_add_fuzz_executable executable name)
  set(folder ${PROJECT_SOURCE_DIR}/fuzz)
  list(TRANSFORM KORVENIX_FUZZ_SOURCES_${name} PREPEND ${folder}/ OUTPUT_VARIABLE helpers)
  add_executable(${executable} ${folder}/${name}_fuzzer.cpp ${helpers} ${ARGN})
  target_include_directories(${executable} PRIVATE ${folder})
  target_link_libraries(${executable} PRIVATE
    korvenix_session korvenix_capture korvenix_export korvenix_config
    ${KORVENIX_FUZZ_LIBRARIES_${name}} korvenix_warnings)
endfunction()
