# Draws the card art into a fresh folder of the build tree and compares
# every file the tool writes, and the README rows it keeps, with what is
# committed. Arguments: TOOL, SOURCE_DIR, WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${SOURCE_DIR}/Resources/README.md DESTINATION ${WORK_DIR})
execute_process(COMMAND ${TOOL} --out ${WORK_DIR}/Resources --readme ${WORK_DIR}/README.md
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "card-art failed: ${result}")
endif()
file(GLOB_RECURSE made RELATIVE ${WORK_DIR}/Resources ${WORK_DIR}/Resources/*)
list(LENGTH made count)
if(count LESS 7)
  message(FATAL_ERROR "card-art wrote only ${count} files")
endif()
set(differ "")
foreach(name IN LISTS made)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                  ${WORK_DIR}/Resources/${name} ${SOURCE_DIR}/Resources/${name} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differ "Resources/${name}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/README.md ${SOURCE_DIR}/Resources/README.md
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  list(APPEND differ "Resources/README.md")
endif()
if(differ)
  message(FATAL_ERROR "not what card-art draws now (make them again with the target make-card-art): ${differ}")
endif()
message(STATUS "${count} files and the README rows match")
