# Runs the sample generator with its default options and compares the result with a committed
# example file byte for byte. Called with -DGENERATOR=... -DOUTPUT=... -DEXPECTED=...
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} ${OUTPUT} exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
                RESULT_VARIABLE different)
if(NOT different EQUAL 0)
  message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}; regenerate the example with "
                      "korvenix-samplegen if the generator changed on purpose")
endif()
