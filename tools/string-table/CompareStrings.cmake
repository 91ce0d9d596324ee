# Run with cmake -P: makes strings.xml from the tables and compares it with
# the committed file byte for byte.
execute_process(COMMAND ${TOOL} ${SOURCE} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "string-table failed on ${SOURCE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what the tables in ${SOURCE} make: run the make-strings target")
endif()
