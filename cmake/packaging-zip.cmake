# Packs the Windows zip (CPack's External generator, with the files staged): the staged
# folder under its own name, its entries in the order of their names, each with its time
# and mode and nothing more (zip -X: no owner, no second time field), the times written
# in UTC. The same staged files give the same zip on any machine, by any user.
get_filename_component(top ${CPACK_TEMPORARY_DIRECTORY} DIRECTORY)
get_filename_component(name ${CPACK_TEMPORARY_DIRECTORY} NAME)
find_program(ZIP zip)
if(NOT ZIP)
  message(FATAL_ERROR "the zip needs Info-ZIP's zip (bash scripts/setup.sh windows)")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${top} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT entries)
list(PREPEND entries ${name})
list(JOIN entries "\n" names)
file(WRITE ${top}/zip-entries.txt "${names}\n")
set(zip_file ${top}/${name}.zip)
file(REMOVE ${zip_file})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -q -X -9 ${zip_file} -@
                WORKING_DIRECTORY ${top} INPUT_FILE ${top}/zip-entries.txt RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "zip failed: ${zipped}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip_file})
